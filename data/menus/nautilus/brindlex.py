# Brindlex's entries in the context menu of GNOME Files, loaded by python3-nautilus.
# Written by scripts/make-menus.py from scripts/nautilus-brindlex.py.in.
import os
import subprocess

from gi.repository import GObject, Nautilus

# id, switch, for archives only, names by language
ENTRIES = [
    ("extract-here", "--extract-here", True, {"en": "Extract here", "zh_CN": "解压到此处", "zh_TW": "解壓縮到此處"}),
    ("extract-to-folders", "--extract-to-folders", True, {"en": "Extract each to its own folder", "zh_CN": "分别解压到各自的文件夹", "zh_TW": "分別解壓縮到各自的資料夾"}),
    ("extract-ask", "--extract-ask", True, {"en": "Extract to…", "zh_CN": "解压到…", "zh_TW": "解壓縮到…"}),
    ("compress", "--zip", False, {"en": "Compress to ZIP archive", "zh_CN": "压缩成 ZIP 压缩包", "zh_TW": "壓縮成 ZIP 壓縮檔"}),
    ("compress-each", "--zip-files", False, {"en": "Compress each to its own archive", "zh_CN": "每项单独压缩成一个压缩包", "zh_TW": "每個項目各自壓縮成一個壓縮檔"}),
    ("compress-ask", "--zip-ask", False, {"en": "Compress…", "zh_CN": "压缩…", "zh_TW": "壓縮…"}),
    ("compress-mail", "--zip-mail", False, {"en": "Compress and e-mail", "zh_CN": "压缩并用电子邮件发送", "zh_TW": "壓縮並以電子郵件傳送"}),
]


def _language():
    for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"):
        value = os.environ.get(name, "")
        if value:
            value = value.split(":")[0].split(".")[0]
            if value.startswith("zh"):
                return "zh_TW" if value in ("zh_TW", "zh_HK", "zh_MO") else "zh_CN"
            return "en"
    return "en"


def _is_zip(item):
    return item.get_name().lower().endswith(".zip") or item.get_mime_type() == "application/zip"


def _archive_name(paths):
    # As the batch mode names it: after the only item, or after the folder of the items.
    if len(paths) == 1:
        base = os.path.basename(paths[0].rstrip("/"))
        if not os.path.isdir(paths[0]) and "." in base[1:]:
            base = base[: base.rindex(".")]
        return base + ".zip"
    return os.path.basename(os.path.dirname(paths[0].rstrip("/"))) + ".zip"


def _run(switch, paths):
    # The paths go after "--" as they are: no shell, no quoting, any bytes.
    subprocess.Popen(["brindlex", switch, "--", *paths], start_new_session=True)


class BrindlexMenuProvider(GObject.GObject, Nautilus.MenuProvider):
    def get_file_items(self, *args):
        items = args[-1]  # Nautilus 43 passes (files), older ones (window, files)
        paths = [item.get_location().get_path() for item in items]
        if not items or any(p is None for p in paths):
            return []
        language = _language()
        all_zip = all(_is_zip(item) for item in items)
        menu = []
        for entry_id, switch, archives_only, names in ENTRIES:
            if archives_only and not all_zip:
                continue
            label = names[language]
            if entry_id == "compress":
                label = {"en": "Compress to %s", "zh_CN": "压缩成 %s",
                         "zh_TW": "壓縮成 %s"}[language] % _archive_name(paths)
            menu_item = Nautilus.MenuItem(name="Brindlex::" + entry_id, label=label,
                                          icon="brindlex")
            menu_item.connect("activate", lambda _item, s=switch, p=paths: _run(s, p))
            menu.append(menu_item)
        return menu
