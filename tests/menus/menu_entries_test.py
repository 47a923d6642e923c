#!/usr/bin/env python3
"""The installed context-menu entries of every file manager: each entry's command line is read
from the installed file, expanded as that file manager expands it for a selection of hostile
file names, and run headless; the archives made and the files extracted are checked.

usage: menu_entries_test.py BUILD   (installed into a scratch prefix with `cmake --install`)"""
import configparser
import importlib.util
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import types
import zipfile

BUILD = os.path.abspath(sys.argv[1])
PREFIX = tempfile.mkdtemp(prefix="brx-menus-prefix-")
SHARE = os.path.join(PREFIX, "share")
SWITCHES = {
    "extract-here": "--extract-here", "extract-to-folders": "--extract-to-folders",
    "extract-ask": "--extract-ask", "compress": "--zip", "compress-each": "--zip-files",
    "compress-ask": "--zip-ask", "compress-mail": "--zip-mail",
}
NAMES = {  # entry id -> (English, Simplified Chinese, Traditional Chinese)
    "extract-here": ("Extract here", "解压到此处", "解壓縮到此處"),
    "extract-to-folders": ("Extract each to its own folder", "分别解压到各自的文件夹",
                           "分別解壓縮到各自的資料夾"),
    "extract-ask": ("Extract to…", "解压到…", "解壓縮到…"),
    "compress": ("Compress to ZIP archive", "压缩成 ZIP 压缩包", "壓縮成 ZIP 壓縮檔"),
    "compress-each": ("Compress each to its own archive", "每项单独压缩成一个压缩包",
                      "每個項目各自壓縮成一個壓縮檔"),
    "compress-ask": ("Compress…", "压缩…", "壓縮…"),
    "compress-mail": ("Compress and e-mail", "压缩并用电子邮件发送", "壓縮並以電子郵件傳送"),
}
# Names a selection may hold; the last is not UTF-8.
HOSTILE = ["plain.txt", "two  spaces.txt", "it's \"quoted\".txt", "$HOME and `id`.txt",
           "100% %F %f.txt", "back\\slash.txt", "-leading-dash.txt", "--", "new\nline.txt",
           os.fsdecode(b"latin1-\xe9\xff.txt")]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message, file=sys.stderr)


def read_ini(path):
    parser = configparser.RawConfigParser(delimiters=("=",), interpolation=None, strict=True)
    parser.optionxform = str
    with open(path, encoding="utf-8") as f:
        parser.read_file(f)
    return parser


def desktop_exec_expand(exec_value, files):
    """The desktop-entry rules: the value is split at unquoted spaces ("..." quotes with \\
    escapes); %F becomes one argument per file, no shell is involved."""
    args, current, quoted, i, had = [], "", False, 0, False
    while i < len(exec_value):
        c = exec_value[i]
        if quoted and c == "\\" and i + 1 < len(exec_value):
            current += exec_value[i + 1]
            i += 2
            continue
        if c == '"':
            quoted, had = not quoted, True
        elif c == " " and not quoted:
            if current or had:
                args.append(current)
            current, had = "", False
        else:
            current += c
        i += 1
    if current or had:
        args.append(current)
    out = []
    for a in args:
        out.extend(files if a == "%F" else [a])
    return out


def shell_expand(command, files):
    """Thunar, Nemo, Caja and PCManFM-Qt: %F becomes the paths quoted for the shell
    (g_shell_quote), and the line is split as a shell would (g_shell_parse_argv)."""
    quoted = " ".join(shlex.quote(f) for f in files)
    return shlex.split(command.replace("%F", quoted))


def entry_commands():
    """(file manager, entry id, its label by language, expand(files) -> argv) for every entry."""
    found = []
    launcher = os.path.join(SHARE, "applications", "brindlex.desktop")
    valid = subprocess.run(["desktop-file-validate", launcher], capture_output=True, text=True)
    check(valid.returncode == 0 and not valid.stdout.strip(), f"launcher: {valid.stdout}")
    entry = read_ini(launcher)
    for action in entry["Desktop Entry"]["Actions"].strip(";").split(";"):
        group = entry[f"Desktop Action {action}"]
        found.append(("launchers", group))
    for base in ("kio/servicemenus", "kservices5/ServiceMenus"):
        for menu in ("extract", "compress"):
            ini = read_ini(os.path.join(SHARE, base, f"brindlex-{menu}.desktop"))
            check(ini["Desktop Entry"]["Type"] == "Service", f"{base} {menu}: Type")
            for action in ini["Desktop Entry"]["Actions"].strip(";").split(";"):
                found.append((f"dolphin {base}", ini[f"Desktop Action {action}"]))
    result = []
    for manager, group in found:
        result.append((manager, group["Exec"], dict(group), desktop_exec_expand))
    for entry_id in SWITCHES:
        nemo = read_ini(os.path.join(SHARE, "nemo/actions", f"brindlex-{entry_id}.nemo_action"))
        result.append(("nemo", nemo["Nemo Action"]["Exec"], dict(nemo["Nemo Action"]),
                       shell_expand))
        fma = read_ini(os.path.join(SHARE, "file-manager/actions", f"brindlex-{entry_id}.desktop"))
        check(fma["Desktop Entry"]["Type"] == "Action", f"file-manager {entry_id}: Type")
        result.append(("file-manager", fma["X-Action-Profile main"]["Exec"],
                       dict(fma["Desktop Entry"]), shell_expand))
    uca = open(os.path.join(SHARE, "brindlex/Thunar/brindlex-actions.xml"), encoding="utf-8").read()
    for block in re.findall(r"<action>.*?</action>", uca, re.S):
        command = re.search(r"<command>(.*?)</command>", block).group(1)
        command = command.replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&")
        labels = {"Name": re.search(r"<name>(.*?)</name>", block).group(1)}
        for lang in ("zh_CN", "zh_TW"):
            labels[f"Name[{lang}]"] = re.search(
                rf'<name xml:lang="{lang}">(.*?)</name>', block).group(1)
        result.append(("thunar", command, labels, shell_expand))
    return result


def entry_of(manager, exec_value, labels):
    switch = exec_value.split()[1]
    ids = [i for i, s in SWITCHES.items() if s == switch]
    check(len(ids) == 1, f"{manager}: unknown switch in {exec_value!r}")
    entry_id = ids[0]
    names = NAMES[entry_id]
    check(labels.get("Name") == names[0] and labels.get("Name[zh_CN]") == names[1] and
          labels.get("Name[zh_TW]") == names[2], f"{manager} {entry_id}: names {labels}")
    return entry_id


def run(argv, cwd):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    env["PATH"] = os.path.join(PREFIX, "bin") + ":" + env.get("PATH", "/usr/bin:/bin")
    argv = [os.fsencode(a) for a in argv]
    return subprocess.run(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=120)


def make_files(folder):
    os.makedirs(folder)
    paths = []
    for n, name in enumerate(HOSTILE):
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(f"content {n} of {name!r}\n".encode("utf-8", "surrogateescape") * 50)
        paths.append(path)
    return paths


def contents(folder):
    out = {}
    for root, _dirs, files in os.walk(os.fsencode(folder)):
        for name in files:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                out[os.path.relpath(path, os.fsencode(folder))] = f.read()
    return out


def zip_contents(archive):
    """Entry name as stored (bytes) -> content; the archive is checked first."""
    with zipfile.ZipFile(archive) as z:
        check(z.testzip() is None, f"{archive}: damaged")
        out = {}
        for info in z.infolist():
            raw = info.filename.encode("utf-8" if info.flag_bits & 0x800 else "cp437")
            out[raw] = z.read(info)
        return out


def stored_name(name):
    # The engine stores "\\" as the ZIP path separator "/"; every other byte stays.
    return name.replace(b"\\", b"/")


def exercise(manager, expand, entry_id, scratch):
    """Runs the entry over the hostile selection and checks what it made."""
    work = os.path.join(scratch, f"{manager.replace('/', '_')}-{entry_id}")
    sources = make_files(os.path.join(work, "selection"))
    before = contents(os.path.join(work, "selection"))
    if entry_id in ("extract-here", "extract-to-folders"):
        # Each archive, made by Python's zipfile, in a folder of its own holding one entry.
        archives = []
        for n, path in enumerate(sources):
            folder = os.path.join(work, "selection", str(n))
            os.makedirs(folder)
            archives.append(os.path.join(folder, os.path.basename(path) + ".zip"))
            with zipfile.ZipFile(archives[-1], "w") as z:
                z.write(path, arcname="inner.txt")
            os.remove(path)
        argv = expand(archives)
        check(argv == ["brindlex", SWITCHES[entry_id], "--", *archives],
              f"{manager} {entry_id}: argv {argv!r}")
        done = run(argv, work)
        check(done.returncode == 0, f"{manager} {entry_id}: exit {done.returncode} "
              f"{done.stderr[-400:]!r}")
        for archive, source in zip(archives, sources):
            folder = os.path.dirname(archive)
            if entry_id == "extract-to-folders":
                folder = archive[: -len(".zip")]
            inner = os.path.join(folder, "inner.txt")
            data = open(inner, "rb").read() if os.path.exists(inner) else None
            key = os.fsencode(os.path.basename(source))
            check(data == before[key], f"{manager} {entry_id}: {folder!r} not extracted")
        return
    if entry_id == "extract-ask":  # offered for archives only
        for path in sources:
            os.rename(path, path + ".zip")
        sources = [path + ".zip" for path in sources]
    argv = expand(sources)
    check(argv == ["brindlex", SWITCHES[entry_id], "--", *sources],
          f"{manager} {entry_id}: argv {argv!r}")
    if entry_id in ("extract-ask", "compress-ask", "compress-mail"):
        # They open a window: without a display they refuse as wrong usage and make nothing.
        done = run(argv, work)
        check(done.returncode == 2, f"{manager} {entry_id}: exit {done.returncode}")
        check(sorted(os.listdir(work)) == ["selection"], f"{manager} {entry_id}: made files")
        return
    done = run(argv, work)
    check(done.returncode == 0, f"{manager} {entry_id}: exit {done.returncode} "
          f"{done.stderr[-400:]!r}")
    folder = os.path.join(work, "selection")
    if entry_id == "compress":
        archive = os.path.join(folder, "selection.zip")
        check(os.path.exists(archive), f"{manager} compress: no {archive}: {os.listdir(folder)}")
        if os.path.exists(archive):
            want = {stored_name(name): data for name, data in before.items()}
            got = zip_contents(archive)
            check(got == want, f"{manager} compress: {sorted(got)} for {sorted(want)}")
    else:
        for path in sources:
            archive = os.path.splitext(path)[0] + ".zip" if path != os.path.join(folder, "--") \
                else path + ".zip"
            check(os.path.exists(os.fsencode(archive)),
                  f"{manager} compress-each: no {archive!r}: {os.listdir(folder)}")


def nautilus_extension(scratch):
    """Loads the extension with stand-ins of gi's modules and runs what its items start."""
    items = []

    class MenuItem:
        def __init__(self, name, label, icon):
            self.name, self.label, self.icon, self.handlers = name, label, icon, []
            items.append(self)

        def connect(self, signal, handler):
            self.handlers.append((signal, handler))

    gi = types.ModuleType("gi")
    repository = types.ModuleType("gi.repository")
    repository.GObject = types.SimpleNamespace(GObject=type("GObject", (), {}))
    repository.Nautilus = types.SimpleNamespace(MenuProvider=type("MenuProvider", (), {}),
                                                MenuItem=MenuItem)
    gi.repository = repository
    sys.modules.update({"gi": gi, "gi.repository": repository})
    path = os.path.join(SHARE, "nautilus-python/extensions/brindlex.py")
    spec = importlib.util.spec_from_file_location("brindlex_nautilus", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    started = []
    module.subprocess = types.SimpleNamespace(Popen=lambda argv, **kw: started.append(argv))

    class File:
        def __init__(self, path):
            self.path = path

        def get_location(self):
            return types.SimpleNamespace(get_path=lambda: self.path)

        def get_name(self):
            return os.path.basename(self.path)

        def get_mime_type(self):
            return "application/zip" if self.path.endswith(".zip") else "text/plain"

    def menu(paths, language, older=False):
        os.environ["LANGUAGE"] = language
        items.clear()
        files = [File(p) for p in paths]
        provider = module.BrindlexMenuProvider()
        return provider.get_file_items(None, files) if older else provider.get_file_items(files)

    def expand_for(entry_id):
        def expand(paths):
            labels = {i.name: i for i in menu(paths, "en_US")}
            item = labels.get("Brindlex::" + entry_id)
            check(item is not None, f"nautilus: no {entry_id} for {paths!r}")
            if item is None:
                return []
            started.clear()
            for _signal, handler in item.handlers:
                handler(item)
            return started[0]
        return expand

    # Labels in each language, archives only for ZIP files, the older call form.
    for language, column in (("en_US.UTF-8", 0), ("zh_CN.UTF-8", 1), ("zh_TW.UTF-8", 2)):
        got = {i.name.split("::")[1]: i.label for i in menu(["/x/a.zip", "/x/b.ZIP"], language)}
        for entry_id, names in NAMES.items():
            want = names[column] if entry_id != "compress" else \
                {0: "Compress to x.zip", 1: "压缩成 x.zip", 2: "壓縮成 x.zip"}[column]
            check(got.get(entry_id) == want, f"nautilus {language} {entry_id}: {got.get(entry_id)}")
    plain = [i.name for i in menu(["/x/a.zip", "/x/report.doc"], "en", older=True)]
    check(not any("extract" in n for n in plain), f"nautilus offers extraction for {plain}")
    single = {i.name: i.label for i in menu(["/x/report.doc"], "en")}
    check(single.get("Brindlex::compress") == "Compress to report.zip",
          f"nautilus: the single file's archive name {single}")
    for entry_id in SWITCHES:
        exercise("nautilus", expand_for(entry_id), entry_id, scratch)


def main():
    scratch = tempfile.mkdtemp(prefix="brx-menus-")
    try:
        subprocess.run(["cmake", "--install", BUILD, "--prefix", PREFIX], check=True,
                       stdout=subprocess.DEVNULL)
        for manager, exec_value, labels, expand in entry_commands():
            check(exec_value == f"brindlex {exec_value.split()[1]} -- %F",
                  f"{manager}: command {exec_value!r}")
            entry_id = entry_of(manager, exec_value, labels)
            exercise(manager, lambda files, e=exec_value, x=expand: x(e, files), entry_id, scratch)
        nautilus_extension(scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
        shutil.rmtree(PREFIX, ignore_errors=True)
    if failures:
        print(f"{len(failures)} failures", file=sys.stderr)
        return 1
    print("menu entries test passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
