#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Keeps the libraries as docs/ARCHITECTURE.md draws them.

The build writes every target of src/ and resources/ with its folder, its
sources and its direct links (cmake/QmLinkGraph.cmake). This check fails on
  - a target the document's table does not list, or a row for no target, or
    a row whose folder is not the target's;
  - a link to a project library that the table does not allow: a library may
    link the libraries its row names and, through them, everything beneath;
  - a cycle, in the table or among the links;
  - a library of the table's "no widgets" kind that reaches Qt Widgets
    through its links, or whose sources include the plain message box
    (PlainAlert.h) outside the files that carry it (ALERT_CARRIERS);
  - a source that includes a header of a project library that its target
    does not link, directly or through the libraries it links.

    check_layering.py LINK_GRAPH ARCHITECTURE_MD PROJECT_DIR
    check_layering.py --self-test
"""

import os
import re
import sys

WIDGET_LIBRARIES = {"Qt6::Widgets", "Qt6::WebEngineWidgets"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)

# A library without widgets raises no message box: it hands its failures and
# alerts to its owner, a window, which shows them. Only these files of such
# libraries include the box: PlainAlert itself (with the sink that takes
# what a worker raises on its thread), the worker base that installs that
# sink and keeps the alerts for the owner, and Failure::show, which an owner
# calls.
ALERT_HEADER = "platform/system/PlainAlert.h"
ALERT_CARRIERS = {
    "src/platform/system/PlainAlert.cpp",
    "src/platform/system/Failure.cpp",
    "src/files/ThreadTVX.cpp",
}


class Row:
    def __init__(self, folder, widgets, may_link):
        self.folder = folder
        self.widgets = widgets
        self.may_link = may_link


def read_table(text):
    """The rows of the fenced block that opens with ```layering."""
    match = re.search(r"^```layering[ \t]*\n(.*?)^```", text, re.MULTILINE | re.DOTALL)
    if not match:
        raise ValueError("no ```layering block")
    rows = {}
    for number, line in enumerate(match.group(1).splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        fields = line.split()
        if len(fields) < 4 or fields[2] not in ("yes", "no"):
            raise ValueError("layering line %d: want <target> <folder> yes|no <links or ->: %s" % (number, line))
        name, folder, widgets = fields[0], fields[1], fields[2] == "yes"
        may_link = set() if fields[3:] == ["-"] else set(fields[3:])
        if name in rows:
            raise ValueError("layering line %d: %s listed twice" % (number, name))
        rows[name] = Row(folder, widgets, may_link)
    return rows


def read_graph(text):
    """target -> (folder, links, sources) from the build's link graph."""
    targets = {}
    for line in text.splitlines():
        fields = line.split()
        if not fields:
            continue
        kind, name, rest = fields[0], fields[1], fields[2:]
        if kind == "target":
            targets[name] = (rest[0], [], [])
        elif kind == "link":
            # A link written in another folder than the target's carries
            # CMake's folder markers around it.
            targets[name][1].extend(link for link in rest if not link.startswith("::@"))
        elif kind == "source":
            targets[name][2].extend(rest)
    return targets


def reach(graph, start):
    """Everything reachable from start in graph (start itself not included)."""
    seen, stack = set(), list(graph.get(start, ()))
    while stack:
        node = stack.pop()
        if node not in seen:
            seen.add(node)
            stack.extend(graph.get(node, ()))
    return seen


def find_cycles(graph):
    """One cycle (a list of nodes, the first repeated at the end) for each
    group of nodes that reach one another."""
    cycles, done = [], set()
    for start in sorted(graph):
        if start in done:
            continue
        group = {node for node in reach(graph, start) if start in reach(graph, node)} | {start}
        done |= group
        if start not in reach(graph, start):
            continue
        # The shortest way back to start, through the group only.
        paths, seen = [[start]], {start}
        while paths:
            path = paths.pop(0)
            following = sorted(graph.get(path[-1], ()))
            if start in following:
                cycles.append(path + [start])
                break
            for node in following:
                if node in group and node not in seen:
                    seen.add(node)
                    paths.append(path + [node])
    return cycles


def check(rows, targets, read_source):
    """The findings, one sentence each; read_source(path) gives a source's text."""
    problems = []
    for name in sorted(set(targets) - set(rows)):
        problems.append("%s (%s) has no row in the layering table" % (name, targets[name][0]))
    for name in sorted(set(rows) - set(targets)):
        problems.append("the layering table lists %s, which the build does not define" % name)
    for name in sorted(set(rows) & set(targets)):
        if rows[name].folder != targets[name][0]:
            problems.append("%s is built from %s, not %s as the table says"
                            % (name, targets[name][0], rows[name].folder))
    for name, row in sorted(rows.items()):
        for unknown in sorted(row.may_link - set(rows)):
            problems.append("the row of %s names %s, which has no row" % (name, unknown))

    allowed = {name: row.may_link for name, row in rows.items()}
    for cycle in find_cycles(allowed):
        problems.append("the layering table has a cycle: " + " -> ".join(cycle))

    project = set(targets)
    links = {name: [link for link in target[1] if link in project] for name, target in targets.items()}
    for name in sorted(set(links) & set(rows)):
        permitted = reach(allowed, name)
        for link in links[name]:
            if link not in permitted:
                problems.append("%s links %s, which the layering table does not allow" % (name, link))
    for cycle in find_cycles(links):
        problems.append("the libraries link in a cycle: " + " -> ".join(cycle))

    everything = {name: target[1] for name, target in targets.items()}
    for name in sorted(set(rows) & set(targets)):
        if rows[name].widgets:
            continue
        widgets = sorted(reach(everything, name) & WIDGET_LIBRARIES)
        if widgets:
            problems.append("%s is a library without widgets but reaches %s" % (name, ", ".join(widgets)))

    owner = {}
    for name, target in targets.items():
        for source in target[2]:
            owner[source] = name
    for name, target in sorted(targets.items()):
        reachable = reach(links, name) | {name}
        for source in target[2]:
            if not source.endswith((".cpp", ".h")):
                continue
            text = read_source(source)
            included_headers = INCLUDE.findall(text)
            if (ALERT_HEADER in included_headers and name in rows and not rows[name].widgets
                    and source not in ALERT_CARRIERS):
                problems.append("%s includes %s, but %s has no widgets: it hands its alerts to its owner"
                                % (source, ALERT_HEADER, name))
            for included in included_headers:
                candidates = [os.path.normpath(os.path.join(os.path.dirname(source), included)),
                              os.path.normpath(os.path.join("src", included))]
                found = next((owner[path] for path in candidates if path in owner), None)
                if found and found not in reachable:
                    problems.append("%s includes %s of %s, which %s does not link"
                                    % (source, included, found, name))
    return problems


def run(graph_path, document_path, project_dir):
    with open(document_path, encoding="utf-8") as document:
        rows = read_table(document.read())
    with open(graph_path, encoding="utf-8") as graph:
        targets = read_graph(graph.read())

    def read_source(path):
        with open(os.path.join(project_dir, path), encoding="utf-8", errors="replace") as source:
            return source.read()

    problems = check(rows, targets, read_source)
    for problem in problems:
        print("FAIL: " + problem)
    if problems:
        print("The libraries do not keep the layering of %s (its ```layering block)." % document_path)
        return 1
    print("%d targets keep the layering of %s." % (len(targets), document_path))
    return 0


def self_test():
    """The check itself finds each kind of fault on a small made-up build."""
    table = read_table("""
```layering
qm_low    src/low    no  -
qm_mid    src/mid    no  qm_low
qm_top    src/top    yes qm_mid
```
""")
    sources = {
        "src/mid/Mid.cpp": '#include "low/Low.h"\n',
        "src/top/Top.cpp": '#include "mid/Mid.h"\n#include "low/Low.h"\n',
    }

    def graph(**links):
        text = ["target qm_low src/low", "source qm_low src/low/Low.h",
                "target qm_mid src/mid", "source qm_mid src/mid/Mid.cpp src/mid/Mid.h",
                "target qm_top src/top", "source qm_top src/top/Top.cpp"]
        text += ["link %s %s" % (name, targets) for name, targets in links.items()]
        return read_graph("\n".join(text))

    def findings(targets, rows=table, texts=sources):
        return check(rows, targets, lambda path: texts.get(path, ""))

    good = graph(qm_mid="qm_low Qt6::Core", qm_top="qm_mid Qt6::Widgets")
    cases = [
        ("a sound build", findings(good), []),
        ("an upward link", findings(graph(qm_low="qm_mid", qm_mid="qm_low", qm_top="qm_mid")),
         ["qm_low links qm_mid, which the layering table does not allow",
          "the libraries link in a cycle: qm_low -> qm_mid -> qm_low"]),
        ("two cycles", findings(graph(qm_low="qm_mid", qm_mid="qm_low", qm_top="qm_top qm_mid")),
         ["qm_low links qm_mid, which the layering table does not allow",
          "qm_top links qm_top, which the layering table does not allow",
          "the libraries link in a cycle: qm_low -> qm_mid -> qm_low",
          "the libraries link in a cycle: qm_top -> qm_top"]),
        ("widgets beneath", findings(graph(qm_mid="qm_low Qt6::Widgets", qm_top="qm_mid")),
         ["qm_mid is a library without widgets but reaches Qt6::Widgets"]),
        ("an include of a library not linked",
         findings(good, texts=dict(sources, **{"src/low/Low.h": '#include "mid/Mid.h"\n'})),
         ["src/low/Low.h includes mid/Mid.h of qm_mid, which qm_low does not link"]),
        ("a target without a row", findings(dict(good, qm_new=("src/new", [], []))),
         ["qm_new (src/new) has no row in the layering table"]),
        ("a row without a target", findings({k: v for k, v in good.items() if k != "qm_top"}),
         ["the layering table lists qm_top, which the build does not define"]),
        ("a table with a cycle", findings(good, rows=dict(table, qm_low=Row("src/low", False, {"qm_top"}))),
         ["the layering table has a cycle: qm_low -> qm_top -> qm_mid -> qm_low"]),
        ("a message box without widgets",
         findings(dict(good, qm_low=("src/low", [], ["src/low/Low.h", "src/files/ThreadTVX.cpp"])),
                  texts=dict(sources, **{
                      "src/mid/Mid.cpp": '#include "low/Low.h"\n#include "%s"\n' % ALERT_HEADER,
                      "src/top/Top.cpp": '#include "mid/Mid.h"\n#include "%s"\n' % ALERT_HEADER,
                      "src/files/ThreadTVX.cpp": '#include "%s"\n' % ALERT_HEADER})),
         ["src/mid/Mid.cpp includes platform/system/PlainAlert.h, but qm_mid has no widgets: "
          "it hands its alerts to its owner"]),
    ]
    failed = 0
    for title, found, expected in cases:
        if found != expected:
            failed += 1
            print("FAIL: %s: found %s, expected %s" % (title, found, expected))
    print("%d passed, %d failed" % (len(cases) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(run(*sys.argv[1:]))
