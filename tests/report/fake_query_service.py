#!/usr/bin/python3
"""Test double of the report database's query service.

Serves HTTP (or HTTPS with --cert/--key) on 127.0.0.1 and a free port, printed first as
{"port": N}. It keeps a folder tree, answers the service's actions with its XML and records
every request. The test drives it through stdin, one JSON command per line, and reads one JSON
answer line per command on stdout:

  {"cmd": "tree", "entries": [{"parent": 0, "fields": [["FDB_FILE_ID", "5"], ...]}, ...]}
        replaces the tree; "fields" are the row's elements, as sent
  {"cmd": "refuse", "names": [...]}      folder creations of these names answer ACCESS DENIED
  {"cmd": "unlisted", "names": [...]}    these folders are created but never listed
  {"cmd": "script", "replies": [...]}    the next requests get these replies, one each:
        {"status": 502, "body": "..."}, {"mode": "empty"}, {"mode": "silent"}, {"mode": "close"};
        "times": N serves a reply to N requests (the client's network layer sends a request
        again once when the connection closes before any answer)
  {"cmd": "requests"}                    the recorded requests (method, path, items, parts)
  {"cmd": "clear"}                       forgets the recorded requests
  {"cmd": "quit"}
"""

import argparse
import email.parser
import email.policy
import http.server
import json
import ssl
import sys
import threading
import urllib.parse
from xml.sax.saxutils import escape

lock = threading.Lock()
state = {
    "entries": [],      # {"parent": int, "fields": [[tag, text], ...]}
    "refuse": set(),
    "unlisted": set(),
    "script": [],
    "requests": [],
    "next_id": 1000,
    "grants": [],
}
never = threading.Event()


def field(entry, name):
    for tag, text in entry["fields"]:
        if tag == name:
            return text
    return None


def rows_xml(rows):
    out = []
    for fields in rows:
        out.append("<row>" + "".join("<%s>%s</%s>" % (t, escape(v), t) for t, v in fields) + "</row>")
    return "<response><result>" + "".join(out) + "</result></response>"


def error_xml(text):
    return "<response><ERROR>%s</ERROR></response>" % escape(text)


def parse_parts(content_type, body):
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
        b"Content-Type: " + content_type.encode("latin-1") + b"\r\n\r\n" + body)
    parts = []
    if not message.is_multipart():
        return parts
    for part in message.iter_parts():
        body = part.get_payload(decode=True)
        # The client declares its one part "multipart/form-data" without a boundary of its own;
        # the parser then keeps the line break that belongs to the delimiter after the part.
        if part.get_content_maintype() == "multipart" and body.endswith(b"\r\n"):
            body = body[:-2]
        parts.append({
            "disposition": part.get("Content-Disposition", ""),
            "name": part.get_param("name", header="content-disposition"),
            "filename": part.get_param("filename", header="content-disposition"),
            "content_type": part.get_content_type(),
            "body_hex": body.hex(),
        })
    return parts


def answer(items):
    act = items.get("act", [""])[0]
    one = lambda key: items.get(key, [""])[0]
    with lock:
        if act == "file_brw":
            parent = int(one("FDB_FILE_PARENT_ID") or 0)
            rows = [e["fields"] for e in state["entries"]
                    if e["parent"] == parent and field(e, "NAME_USER") not in state["unlisted"]]
            return rows_xml(rows)
        if act == "execute_procedure":
            proc = one("sql_proc")
            if proc == "FDB_FILE_IU":
                name = one("_NAME_USER")
                if name in state["refuse"]:
                    return error_xml("ACCESS DENIED to create " + name)
                state["next_id"] += 1
                new_id = state["next_id"]
                state["entries"].append({"parent": int(one("_FDB_FILE_PARENT_ID")), "fields": [
                    ["FDB_FILE_ID", str(new_id)], ["FDB_FILE_PARENT_ID", one("_FDB_FILE_PARENT_ID")],
                    ["NAME_USER", name], ["FILE_TYPE", "10"], ["SID", str(new_id + 5000)]]})
                return rows_xml([[["FDB_FILE_ID", str(new_id)]]])
            if proc == "SEC_DESCRIPTOR_GROUPS_IU":
                return rows_xml([])
            if proc == "SEC_GROUPS_ALL_S":
                return rows_xml([[["GROUP_ID", "13"], ["NAME", "metrologists"]],
                                 [["GROUP_ID", "20"], ["NAME", "service"]]])
            return rows_xml([])
        if act == "execute_sql":
            return rows_xml([[["RESULT", "1"]]])
        if act == "file_upload":
            state["next_id"] += 1
            return rows_xml([[["FDB_FILE_ID", str(state["next_id"])]]])
    return rows_xml([])


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    content_type = "text/xml; charset=utf-8"

    def respond(self, record, items):
        """The (status, body text) of a request that no scripted reply answers."""
        return 200, answer(items)

    def log_message(self, *args):
        pass

    def handle_request(self, method):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        split = urllib.parse.urlsplit(self.path)
        pairs = urllib.parse.parse_qsl(split.query, keep_blank_values=True, strict_parsing=False)
        record = {"method": method, "path": split.path, "decoded_path": urllib.parse.unquote(split.path),
                  "raw_query": split.query, "items": pairs,
                  "headers": dict(self.headers.items()), "parts": []}
        if method == "POST":
            record["parts"] = parse_parts(self.headers.get("Content-Type", ""), body)
        with lock:
            state["requests"].append(record)
            scripted = state["script"][0] if state["script"] else None
            if scripted is not None:
                scripted["times"] = scripted.get("times", 1) - 1
                if scripted["times"] <= 0:
                    state["script"].pop(0)
        items = {}
        for key, value in pairs:
            items.setdefault(key, []).append(value)
        status, text = 200, None
        if scripted is not None:
            mode = scripted.get("mode", "answer")
            if mode == "silent":
                never.wait()
                return
            if mode == "close":
                self.close_connection = True
                return
            if mode == "empty":
                text = ""
            else:
                status, text = scripted.get("status", 200), scripted.get("body", "")
        if text is None:
            status, text = self.respond(record, items)
        data = text.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", self.content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        self.handle_request("GET")

    def do_POST(self):
        self.handle_request("POST")


def main(handler=Handler, commands=None):
    """Serves `handler`; `commands(cmd, command)` answers the commands of a double built on
    this one (None when it does not know the command)."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(json.dumps({"port": server.server_address[1]}), flush=True)
    for line in sys.stdin:
        command = json.loads(line)
        cmd = command.get("cmd")
        reply = {"ok": True}
        with lock:
            if cmd == "tree":
                state["entries"] = command["entries"]
            elif cmd == "refuse":
                state["refuse"] = set(command["names"])
            elif cmd == "unlisted":
                state["unlisted"] = set(command["names"])
            elif cmd == "script":
                state["script"] = list(command["replies"])
            elif cmd == "requests":
                reply = {"requests": state["requests"]}
            elif cmd == "clear":
                state["requests"] = []
            elif cmd == "quit":
                break
            elif commands is not None:
                reply = commands(cmd, command) or reply
        print(json.dumps(reply), flush=True)


if __name__ == "__main__":
    main()
