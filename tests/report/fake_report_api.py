#!/usr/bin/python3
"""Test double of the report database's REST file API.

Built on fake_query_service.py: the same start ({"port": N} first, --cert/--key for HTTPS), the
same recording of requests and the same scripted replies and control commands on stdin
("script", "requests", "clear", "quit"). It keeps a tree of folders and stored files and
answers in JSON:

  GET  /api/files/browser/<folder>                      the folder's entries, 404 when absent
  POST /api/files/dir/create/?path_to=P&new_dir=N       creates P/N (404 when P is absent)
  POST /api/files/file/create/?path_to=P                stores the form's part "file" in P
  POST /api/files/link_tag/<file>?tag=T                 tags a stored file (404 when absent)
  POST /api/files/link_sn?path=F&number=S               links a stored file to a serial number

Further commands:
  {"cmd": "folders", "paths": [...]}    replaces the tree by these folders (and their parents)
  {"cmd": "fail", "prefix": P, "status": N}  requests whose decoded path starts with P get status N
  {"cmd": "store"}                      the tree: folders, files (hex), tags and links
"""

import json
import urllib.parse

import fake_query_service as base

PREFIX = "/api/files/"
tree = {"folders": set(), "files": {}, "tags": [], "links": [], "next_id": 100, "fail": {}}


def has_folder(path):
    # Folder names are found in any letter case, as the service does.
    return path.lower() in {f.lower() for f in tree["folders"]}


def add_folder(path):
    parts = path.split("/")
    for n in range(1, len(parts) + 1):
        tree["folders"].add("/".join(parts[:n]))


def entries(folder):
    out = []
    for path in sorted(tree["folders"]) + sorted(tree["files"]):
        parent, _, name = path.rpartition("/")
        if parent.lower() != folder.lower():
            continue
        is_file = path in tree["files"]
        out.append({"id": 10 + sorted(tree["folders"] | set(tree["files"])).index(path), "name": name,
                    "path": path, "creationDate": "2026-12-17T10:00:00",
                    "modificationDate": "2026-12-17T10:00:00",
                    "size": len(tree["files"][path]) if is_file else 0, "type": 1 if is_file else 0,
                    "creatorName": "metrologist", "editor": "metrologist", "note": ""})
    return out


def not_found(what):
    return 404, json.dumps({"error": "not found: " + what})


def created(path):
    tree["next_id"] += 1
    return 200, json.dumps({"id": tree["next_id"], "path": path})


class ApiHandler(base.Handler):
    content_type = "application/json"

    def respond(self, record, items):
        one = lambda key: items.get(key, [""])[0]
        path = record["decoded_path"]
        if not path.startswith(PREFIX):
            return not_found(path)
        command = path[len(PREFIX):]
        with base.lock:
            for prefix, status in tree["fail"].items():
                if path.startswith(prefix):
                    return status, json.dumps({"error": "refused"})
            if command.startswith("browser/") and record["method"] == "GET":
                folder = command[len("browser/"):]
                return (200, json.dumps(entries(folder))) if has_folder(folder) else not_found(folder)
            if command == "dir/create/" and record["method"] == "POST":
                parent = one("path_to")
                if not has_folder(parent):
                    return not_found(parent)
                add_folder(parent + "/" + one("new_dir"))
                return created(parent + "/" + one("new_dir"))
            if command == "file/create/" and record["method"] == "POST":
                folder = one("path_to")
                files = [p for p in record["parts"] if p["name"] == "file"]
                if not has_folder(folder) or len(files) != 1:
                    return not_found(folder)
                stored = folder + "/" + files[0]["filename"]
                tree["files"][stored] = files[0]["body_hex"]
                return created(stored)
            if command.startswith("link_tag/") and record["method"] == "POST":
                stored = command[len("link_tag/"):]
                if stored not in tree["files"]:
                    return not_found(stored)
                tree["tags"].append([stored, one("tag")])
                return 200, json.dumps({"result": "ok"})
            if command == "link_sn" and record["method"] == "POST":
                if one("path") not in tree["files"]:
                    return not_found(one("path"))
                tree["links"].append([one("path"), one("number")])
                return 200, json.dumps({"result": "ok"})
        return not_found(path)


def commands(cmd, command):
    # Runs under base.lock.
    if cmd == "folders":
        tree["folders"] = set()
        tree["files"] = {}
        tree["tags"] = []
        tree["links"] = []
        tree["fail"] = {}
        for path in command["paths"]:
            add_folder(path)
        return {"ok": True}
    if cmd == "fail":
        tree["fail"][command["prefix"]] = command["status"]
        return {"ok": True}
    if cmd == "store":
        return {"folders": sorted(tree["folders"]), "files": tree["files"], "tags": tree["tags"],
                "links": tree["links"]}
    return None


if __name__ == "__main__":
    base.main(ApiHandler, commands)
