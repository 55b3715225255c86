"""What the benchmarks with live streams share: the program's peers on loopback, the streams' data,
and readers for the files that it writes."""
import re
import socket
import subprocess
import threading
import time
from collections import Counter
from contextlib import suppress
from datetime import datetime, timezone

from common import BUILD

GPS_MINUS_UTC = 18
# As large and as far away as a public broadcaster's. Every RINEX writer looks into it.
SOURCE_TABLE = (b"SOURCETABLE 200 OK\r\n\r\n" + (b"STR;OTHER" + b";field" * 20 + b"\r\n") * 2000 +
                b"ENDSOURCETABLE\r\n")
SOURCE_TABLE_DELAY = 0.2


def in_background(function, *arguments):
    threading.Thread(target=function, args=arguments, daemon=True).start()


def free_port():
    with socket.create_server(("127.0.0.1", 0)) as probe:
        return probe.getsockname()[1]


class Caster:
    """Serves any mountpoint by NTRIP 1 and 2, and takes any upload."""

    def __init__(self):
        self.port = 0
        self.clients = {}  # the mountpoint of each socket
        self.uploaded = Counter()  # bytes, by mountpoint
        self._connections = set()
        self.start()

    def entry(self, mountpoint, stream_format="RTCM_3", version=1):
        """For the setting "mountPoints"."""
        return f"//user:pass@127.0.0.1:{self.port}/{mountpoint} {stream_format} 50 8 no {version}"

    def start(self):
        self._server = socket.create_server(("127.0.0.1", self.port), backlog=1000)
        self.port = self._server.getsockname()[1]
        in_background(self._accept, self._server)

    def stop(self):
        """Refuses connections until start()."""
        self._server.shutdown(socket.SHUT_RDWR)
        self._server.close()
        self.drop()

    def drop(self):
        for connection in self._connections.copy():
            with suppress(OSError):
                connection.shutdown(socket.SHUT_RDWR)

    def send(self, data_of):
        """Sends each client what `data_of` gives for its mountpoint."""
        for client, mountpoint in self.clients.copy().items():
            with suppress(OSError):
                client.sendall(data_of(mountpoint))

    def _accept(self, server):
        with suppress(OSError):
            while True:
                in_background(self._serve, server.accept()[0])

    def _serve(self, connection):
        self._connections.add(connection)
        with connection, suppress(OSError):
            self._answer(connection, connection.recv(4096).decode())
        self.clients.pop(connection, None)
        self._connections.remove(connection)

    def _answer(self, connection, request):
        mountpoint = "".join(re.findall(r" /(\S*)", request)[:1])
        if not mountpoint:
            time.sleep(SOURCE_TABLE_DELAY)
            connection.sendall(SOURCE_TABLE)
            return
        connection.sendall(b"HTTP/1.1 200 OK\r\n\r\n" if "Ntrip/2.0" in request else
                           b"ICY 200 OK\r\n\r\n")
        if request.startswith("GET"):
            self.clients[connection] = mountpoint
        while data := connection.recv(1 << 16):
            self.uploaded[mountpoint] += len(data)


class FeedReader(threading.Thread):
    """Counts the lines that one of the program's ports sends."""

    def __init__(self, port):
        super().__init__(daemon=True)
        self.socket = socket.create_connection(("127.0.0.1", port))
        self.lines = 0
        self.start()

    def run(self):
        with self.socket, suppress(ConnectionResetError):
            while block := self.socket.recv(1 << 20):
                self.lines += block.count(b"\n")


class SlowReader(threading.Thread):
    """Reads one of the program's ports slowly, about 140 kB/s, but never stops."""

    BLOCK = 4096  # [bytes]
    PAUSE = 0.03  # [s]

    def __init__(self, port):
        super().__init__(daemon=True)
        self.socket = socket.create_connection(("127.0.0.1", port))
        self.start()

    def run(self):
        with self.socket, suppress(OSError):
            while self.socket.recv(self.BLOCK):
                time.sleep(self.PAUSE)

    def stop(self):
        """What the system still holds for it would take it long to read."""
        with suppress(OSError):
            self.socket.shutdown(socket.SHUT_RDWR)


def simulated(kind, start, seconds):
    """What bench/simulate.cpp makes for the seconds from the Unix time `start` on."""
    gps_time = datetime.fromtimestamp(start + GPS_MINUS_UTC, timezone.utc).strftime("%FT%T")
    return subprocess.run([BUILD / "bench" / "simulate", kind, gps_time, str(seconds)],
                          stdout=subprocess.PIPE, check=True).stdout


def raw_blocks(raw):
    """The station and the data of each block of a raw stream file."""
    position = raw.index(b"\n")
    while position < len(raw):
        end = raw.index(b"\n", position + 1)
        _, station, _, size = raw[position + 1:end].split()
        position = end + 1 + int(size)
        yield station.decode(), raw[end + 1:position]


def epoch_records(paths):
    """The epochs of RINEX 3 files, without headers and events."""
    texts = (path.read_bytes().split(b"END OF HEADER\n")[1] for path in sorted(paths))
    return b"".join(re.sub(rb"> +4  1\nEND OF FILE\n$", b"", text) for text in texts)
