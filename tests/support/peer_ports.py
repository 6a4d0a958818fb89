# SPDX-License-Identifier: GPL-3.0-or-later
"""Listening ports for the test peers.

A port found free and then released is bound again by the peer only later
(Dovecot needs a moment to start). A port of the kernel's ephemeral range can
be taken in between by any connecting socket or port-0 listener of a test
running in parallel, so the port is taken outside that range, where only
another peer could pick it; a peer that still loses its port tries again.
"""
import random
import socket


def _ephemeral_range():
    try:
        with open("/proc/sys/net/ipv4/ip_local_port_range") as handle:
            low, high = (int(word) for word in handle.read().split())
            return low, high
    except (OSError, ValueError):
        return 32768, 60999


def _is_free(port):
    with socket.socket() as probe:
        try:
            probe.bind(("127.0.0.1", port))
        except OSError:
            return False
        return True


def free_port():
    low, high = _ephemeral_range()
    outside = [port for port in range(10000, 65536) if port < low or port > high]
    for _ in range(100 if outside else 0):
        port = random.choice(outside)
        if _is_free(port):
            return port
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]
