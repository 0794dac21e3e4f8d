#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/.

The seeds are small, meaningful inputs from which the fuzzer starts, and the inputs the replay
tests of the normal build run. Rerunning the script rewrites them identically; files it does not
know (for example ones libFuzzer added to a corpus copy and a developer kept) are left alone.
The stored passwords are made with the OpenSSL command line, so the seeds do not depend on the
application's own cipher.
"""

import base64
import gzip
import io
import json
import pathlib
import subprocess
import zipfile

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"

# The key and IV every test runs with (tests/CMakeLists.txt).
TEST_KEY = b"Wq4$Tz8!Hn3&Bd6*Gf1^Ys7%Lc2+Pv5="
TEST_IV = b"Rb2%Xe7&Uo4!Ja9"


def compact(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False).encode()


def write(target, name, content):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(content if isinstance(content, bytes) else content.encode())


def config_seeds():
    write("config", "full.json", compact({
        "selectedTheme": "Dark",
        "workspacePaths": ["/home/ada/Quillbay/Notes", "/home/ada/Quillbay/Räume"],
        "serverUrl": "https://sync.example.org",
        "email": "ada@example.org",
        "fileshash": "r7W/8WteY5wQBkkFqSjCNQ==",
        "repoId": "repo-1",
        "token": "urm692tPB7t4dTdq0APpPg==",
        "syncedWorkspaces": ["Notes"],
        "showConfigFiles": True,
    }))
    write("config", "minimal.json", compact({"selectedTheme": "Light"}))
    write("config", "nulls-and-unknown.json",
          b'{"selectedTheme":"Ocean \\u00e9","workspacePaths":null,"serverUrl":null,"email":null,'
          b'"fileshash":null,"repoId":null,"token":null,"syncedWorkspaces":null,"showConfigFiles":null,'
          b'"futureMember":{"nested":[1,2,3]}}')
    write("config", "wrong-type.json", compact({"selectedTheme": "Dark", "workspacePaths": "/not/a/list"}))
    write("config", "not-an-object.json", b"[\"selectedTheme\",\"Dark\"]")


def theme_seeds():
    dark = {
        "name": "Dark", "isDark": True,
        "primary": 0xFF9F9F9F, "background": 0xFF191919, "backgroundImagePath": None,
        "surface": 0xFF60648D, "surfaceVariant": 0xFF24283B, "textPrimary": 0xFFF3EFF3,
        "textSecondary": 0xFF959595, "textDisabled": 0xFF565F89, "iconColor": 0xFFA2A2A2,
        "containerColor": 0xFF252525, "containerColor1": 0xFF2E2E2E, "containerColor2": 0xFF323232,
        "buttonBackgroundColor": 0xFF595959, "error": 0xFFF7768E, "success": 0xFF9ECE6A,
        "warning": 0xFFE0AF68, "info": 0xFF7AA2F7,
    }
    write("theme", "dark.json", compact(dark))
    with_image = dict(dark, name="Forest", isDark=False, backgroundImagePath="background.png",
                      containerColor1=0xD7FFFFFF, primary=0, info=0xFFFFFFFF)
    write("theme", "with-image.json", compact(with_image))
    missing = {key: value for key, value in dark.items() if key != "warning"}
    write("theme", "missing-key.json", compact(missing))
    write("theme", "colour-too-big.json", compact(dict(dark, primary=0x100000000)))


def keyfile_seeds():
    write("keyfile", "valid.json", compact({"key": TEST_KEY.decode(), "iv": TEST_IV.decode()}))
    write("keyfile", "with-space-and-extra.json",
          compact({"iv": "Rb2%Xe7 Uo4!Ja9", "key": "Wq4$Tz8!Hn3&Bd6*Gf1^Ys7%Lc2+Pv5=", "note": "kept"}))
    write("keyfile", "short-iv.json", compact({"key": TEST_KEY.decode(), "iv": "Rb2%Xe7&Uo4!Ja"}))
    write("keyfile", "not-ascii.json", compact({"key": "Wq4$Tz8!Hn3&Bd6*Gf1^Ys7%Lc2+Pv5é", "iv": TEST_IV.decode()}))
    write("keyfile", "not-strings.json", b'{"key":12345678901234567890123456789012,"iv":null}')


def stored(password):
    data = password.encode()
    count = 16 - len(data) % 16
    padded = data + bytes([count]) * count
    encrypted = subprocess.run(
        ["openssl", "enc", "-aes-256-ctr", "-K", TEST_KEY.hex(), "-iv", (TEST_IV + b"\0").hex()],
        input=padded, capture_output=True, check=True).stdout
    return base64.b64encode(encrypted)


def cipher_seeds():
    write("cipher", "short.txt", stored("secret"))
    write("cipher", "one-pad-byte.txt", stored("fifteen-bytes!!"))
    write("cipher", "whole-pad-block.txt", stored("sixteen bytes!!!"))
    write("cipher", "unicode.txt", stored("pässwörd ✓ 密码"))
    write("cipher", "long.txt", stored("correct horse battery staple " * 4))
    write("cipher", "not-base64.txt", b"r7W/8WteY5wQ*kkFqSjCNQ==")
    write("cipher", "not-whole-blocks.txt", base64.b64encode(b"0123456789"))


def clipboard_seeds():
    write("clipboard", "file.json", compact({
        "type": "file", "path": "/home/ada/Notes/todo.md", "name": "todo.md", "isDirectory": False,
        "size": 1234, "modified": "2024-05-01T09:30:12.345678"}))
    write("clipboard", "folder.json", compact({
        "type": "file", "path": "/home/ada/Notes", "name": "Notes", "isDirectory": True,
        "size": None, "modified": "2024-05-01T09:30:12.345"}))
    write("clipboard", "multiple-files.json", compact({"type": "multiple_files", "files": [
        {"path": "/home/ada/a.txt", "name": "a.txt", "isDirectory": False, "size": 3,
         "modified": "2024-05-01T09:30:12.000"},
        {"path": "/home/ada/b", "name": "b", "isDirectory": True, "size": None,
         "modified": "2024-05-02T10:00:00.001"}]}))
    write("clipboard", "multiple-files-not-objects.json", compact({"type": "multiple_files", "files": [1, "two"]}))
    write("clipboard", "paths.txt", "/home/ada/a.txt\n/home/ada/My Folder/b.md\r\n\n")
    write("clipboard", "file-uris.txt", "file:///home/ada/a%20b.txt\nfile://localhost/etc/hosts\nfile://server/share/x\n")
    write("clipboard", "windows-paths.txt", "C:\\Users\\ada\\a.txt\r\n\\\\server\\share\\b.txt\r\n")
    write("clipboard", "not-paths.txt", "https://example.org/a.txt\nhello world\n")
    write("clipboard", "other-json.json", compact({"type": "system_files", "files": [{"path": "/x"}]}))


def time_seeds():
    texts = {
        "date.txt": "2024-05-01",
        "minutes.txt": "2024-05-01T09:30",
        "listing.txt": "2024-05-01T09:30:12.345",
        "microseconds.txt": "2024-05-01T09:30:12.345678",
        "utc-space-nanoseconds.txt": "2024-05-01 09:30:12.123456789Z",
        "offset.txt": "2024-02-29T23:59:59,999-07:45",
        "offset-no-colon.txt": "1999-12-31T23:00:00+0130",
        "early-year.txt": "0001-01-01T00:00:00.000",
        "late-year.txt": "9999-12-31T23:59:59.999999",
        "invalid-date.txt": "2023-02-29T12:00:00",
        "not-a-time.txt": "yesterday at noon",
    }
    for name, text in texts.items():
        write("time", name, text)


def markup_edit(position, removed, inserted=""):
    """One edit of the markup target's input: position (two bytes), removed, inserted length."""
    data = inserted.encode("ascii")
    return bytes([position & 0xFF, position >> 8, removed, len(data)]) + data


def markup_script(text, *edits):
    return text.encode("ascii") + b"\0" + b"".join(markup_edit(*edit) for edit in edits)


def markup_seeds():
    note = "# Title\n**bold** and _italic_\nplain ==mark== `code`\n~~gone~~ __under__\n- item\n---\n"
    write("markup", "note-typed-into.bin", markup_script(note, (12, 0, "x"), (30, 0, "_"), (45, 2), (0, 0, "\n")))
    write("markup", "italic-over-lines.bin",
          markup_script("open _ here\nstill inside\nclosed _ now\n", (5, 1), (5, 0, "_"), (20, 0, "\n_\n")))
    write("markup", "highlight-over-lines.bin",
          markup_script("==a\nb\nc==\nd=e\n==f\n", (4, 1), (9, 0, "="), (1, 1), (13, 0, "==")))
    write("markup", "nested-markers.bin",
          markup_script("**~~__==_`x`_==__~~**\n" * 3, (10, 3, "=\n="), (30, 0, "**"), (50, 5)))
    write("markup", "empty-then-typed.bin",
          markup_script("", (0, 0, "=="), (2, 0, "a\n"), (4, 0, "b="), (6, 0, "=")))


def archive(entries, compression=zipfile.ZIP_STORED):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", compression) as zip_file:
        for name, content in entries:
            info = zipfile.ZipInfo(name, date_time=(2024, 5, 1, 9, 30, 12))
            info.compress_type = compression
            zip_file.writestr(info, content)
    return buffer.getvalue()


def archive_seeds():
    write("archive", "one-file.zip", archive([("Getting Started/Welcome.md", b"# Welcome\n")]))
    write("archive", "folders.zip", archive([
        ("Getting Started/", b""),
        ("Getting Started/Images/", b""),
        ("Getting Started/Images/dot.svg", b"<svg xmlns='http://www.w3.org/2000/svg'/>"),
        ("Getting Started/Notes/todo.md", b"- [ ] read\n" * 20),
    ], zipfile.ZIP_DEFLATED))
    write("archive", "dot-dot-entry.zip", archive([("ok.txt", b"fine"), ("../evil", b"outside")]))
    write("archive", "backslash-dot-dot-entry.zip", archive([("a\\..\\..\\evil", b"outside")]))
    write("archive", "absolute-entry.zip", archive([("/tmp/quillbay-evil", b"outside")]))
    write("archive", "empty.zip", archive([]))


def gzipped(content):
    # mtime=0: the seeds are written identically on every run.
    return gzip.compress(content, mtime=0)


def listing_seeds():
    # The first byte picks the form: 0 server text, 1 the gzip inside it, 2 local hash, 3 its JSON.
    entries = [
        {"modified": "2024-05-01T09:30:12.345", "path": "docs", "size": 0, "type": "directory"},
        {"modified": "2024-05-01T09:30:13.000", "path": "docs/résumé +1.md", "size": 1234, "type": "file"},
    ]
    server = compact(entries)
    write("listing", "server-text.txt", b"\x00" + base64.b64encode(gzipped(server)))
    write("listing", "server-gzip.bin", b"\x01" + gzipped(server))
    write("listing", "server-not-gzip.bin", b"\x01" + server)
    local = compact([{k: e[k] for k in ("modified", "path", "type")} for e in entries])
    write("listing", "hash-text.txt", b"\x02" + base64.b64encode(local))
    write("listing", "hash-json.json", b"\x03" + local)
    write("listing", "hash-empty.json", b"\x03[]")
    write("listing", "hash-wrong-types.json", b'\x03[{"path":1,"type":"file","modified":"x"}]')
    write("listing", "hash-not-base64.txt", b"\x02not*base64")


if __name__ == "__main__":
    config_seeds()
    theme_seeds()
    keyfile_seeds()
    cipher_seeds()
    clipboard_seeds()
    time_seeds()
    archive_seeds()
    markup_seeds()
    listing_seeds()
