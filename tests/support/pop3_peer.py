# SPDX-License-Identifier: GPL-3.0-or-later
"""A POP3 server for the tests: Dovecot run from a configuration of its own
in WORKDIR (which must be reachable by the mail user), with one account
USER/PASSWORD whose maildir is WORKDIR/mail/USER and is filled with the
files of SEED (one message each, in name order). It listens on 127.0.0.1 for
plain POP3 and for POP3 over TLS from the first byte (CERT and KEY).

usage: pop3_peer.py WORKDIR SEED USER PASSWORD CERT KEY

Prints "READY <pop3 port> <pop3s port>" once both listen and runs until it
is terminated, then stops Dovecot. A line "SEED" on its standard input puts
the maildir back to the files of SEED alone (under new names, so Dovecot
sees new messages) and is answered with "SEEDED".
"""
import os
import pwd
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time

from peer_ports import free_port


def listening(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.5):
            return True
    except OSError:
        return False


def start_dovecot(workdir, cert, key, uid, gid, pop3, pop3s):
    """Dovecot listening on the two ports, or None when it stopped before
    it listened (the log says why)."""
    config = os.path.join(workdir, "dovecot.conf")
    with open(config, "w") as handle:
        handle.write("""
base_dir = {w}/run
state_dir = {w}/state
log_path = {w}/dovecot.log
protocols = pop3
listen = 127.0.0.1
ssl = yes
ssl_cert = <{cert}
ssl_key = <{key}
disable_plaintext_auth = no
auth_mechanisms = plain
first_valid_uid = {uid}
mail_location = maildir:~/Maildir
pop3_uidl_format = %08Xu%08Xv
passdb {{
  driver = passwd-file
  args = scheme=PLAIN username_format=%u {w}/passwd
}}
userdb {{
  driver = static
  args = uid={uid} gid={gid} home={w}/mail/%u
}}
service pop3-login {{
  inet_listener pop3 {{
    port = {pop3}
  }}
  inet_listener pop3s {{
    port = {pop3s}
    ssl = yes
  }}
}}
service anvil {{
  chroot =
}}
service stats {{
  inet_listener http {{
    port = 0
  }}
}}
""".format(w=workdir, cert=cert, key=key, uid=uid, gid=gid, pop3=pop3, pop3s=pop3s))
    dovecot = subprocess.Popen(["dovecot", "-F", "-c", config])
    deadline = time.monotonic() + 20
    while not (listening(pop3) and listening(pop3s)):
        if dovecot.poll() is not None or time.monotonic() > deadline:
            dovecot.kill()
            dovecot.wait()
            return None
        time.sleep(0.05)
    return dovecot


def seed_maildir(workdir, seed, user, uid, gid, generation):
    home = os.path.join(workdir, "mail", user)
    shutil.rmtree(os.path.join(home, "Maildir"), ignore_errors=True)
    for sub in ("cur", "new", "tmp"):
        os.makedirs(os.path.join(home, "Maildir", sub), exist_ok=True)
    for index, name in enumerate(sorted(os.listdir(seed))):
        stamp = 1700000000 + generation * 1000 + index
        target = os.path.join(home, "Maildir", "new", "%d.%d.seed" % (stamp, index))
        shutil.copyfile(os.path.join(seed, name), target)
    for root, dirs, files in os.walk(os.path.join(workdir, "mail")):
        for entry in dirs + files:
            os.chown(os.path.join(root, entry), uid, gid)
    os.chown(os.path.join(workdir, "mail"), uid, gid)


def main():
    workdir, seed, user, password, cert, key = sys.argv[1:7]
    if os.geteuid() == 0:
        account = pwd.getpwnam("mail")
        uid, gid = account.pw_uid, account.pw_gid
    else:
        uid, gid = os.getuid(), os.getgid()
    for sub in ("run", "state"):
        os.makedirs(os.path.join(workdir, sub), exist_ok=True)
    seed_maildir(workdir, seed, user, uid, gid, 0)
    with open(os.path.join(workdir, "passwd"), "w") as handle:
        handle.write("%s:{PLAIN}%s\n" % (user, password))

    # A port another peer took between the probe and Dovecot's start makes
    # Dovecot stop at once; it then starts again on other ports.
    for _ in range(5):
        pop3, pop3s = free_port(), free_port()
        dovecot = start_dovecot(workdir, cert, key, uid, gid, pop3, pop3s)
        if dovecot:
            break
    else:
        log = os.path.join(workdir, "dovecot.log")
        sys.stderr.write(open(log).read() if os.path.exists(log) else "dovecot did not start\n")
        return 1
    print("READY %d %d" % (pop3, pop3s), flush=True)

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())

    def commands():
        generation = 0
        for line in sys.stdin:
            if line.strip() == "SEED":
                generation += 1
                seed_maildir(workdir, seed, user, uid, gid, generation)
                print("SEEDED", flush=True)
    threading.Thread(target=commands, daemon=True).start()
    stop.wait()
    dovecot.terminate()
    try:
        dovecot.wait(10)
    except subprocess.TimeoutExpired:
        dovecot.kill()
    return 0


if __name__ == "__main__":
    sys.exit(main())
