# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads one message file with Python's email package (strict policy) and
prints what a mail reader makes of it as JSON on standard output:

  {"error": text}                                 when parsing raised
  {"defects": [...], "headers": [[name, decoded]], "addresses": {field: [[name, addr]]},
   "structure": part}
  part = {"type", "params", "filename", "cte", "headers", "content" (text, or Base64
          of other bytes), "children": [part...]}
Header defects and part defects are listed by class name in "defects".
"""
import base64
import email
import email.policy
import json
import sys


def part_tree(part, defects):
    defects.extend(type(d).__name__ for d in part.defects)
    for _, value in part.items():
        defects.extend(type(d).__name__ for d in getattr(value, "defects", ()))
    node = {
        "type": part.get_content_type(),
        "params": {k: str(v) for k, v in part["content-type"].params.items()} if part["content-type"] else {},
        "filename": part.get_filename(),
        "cte": str(part.get("content-transfer-encoding", "")),
        "headers": [[name, str(value)] for name, value in part.items()],
        "children": [],
    }
    if part.is_multipart():
        node["children"] = [part_tree(child, defects) for child in part.iter_parts()]
    elif part.get_content_maintype() == "text":
        # Line ends as a reader shows them; whether the wire had CR LF is
        # for the caller to check on the bytes.
        node["content"] = part.get_content().replace("\r\n", "\n")
    else:
        content = part.get_payload(decode=True) or b""
        node["content"] = base64.b64encode(content).decode("ascii")
    return node


def main():
    with open(sys.argv[1], "rb") as handle:
        data = handle.read()
    try:
        message = email.message_from_bytes(data, policy=email.policy.strict)
        defects = []
        headers = []
        addresses = {}
        for name, value in message.items():
            headers.append([name, str(value)])
            if hasattr(value, "addresses"):
                addresses.setdefault(name.lower(), []).extend(
                    [a.display_name, a.addr_spec] for a in value.addresses)
        structure = part_tree(message, defects)
        print(json.dumps({"defects": defects, "headers": headers, "addresses": addresses,
                          "structure": structure}))
    except Exception as error:  # noqa: BLE001 - any failure is the answer
        print(json.dumps({"error": "%s: %s" % (type(error).__name__, error)}))


if __name__ == "__main__":
    main()
