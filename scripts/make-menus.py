#!/usr/bin/env python3
"""Writes the file-manager menu entries under data/menus from one table, so every file manager
offers the same entries with the same texts and command lines. Run it after changing the table;
the files it writes are kept in the repository."""
import os
import sys

# id, switch, for archives only, English, Simplified Chinese, Traditional Chinese
ENTRIES = [
    ("extract-here", "--extract-here", True,
     "Extract here", "解压到此处", "解壓縮到此處"),
    ("extract-to-folders", "--extract-to-folders", True,
     "Extract each to its own folder", "分别解压到各自的文件夹", "分別解壓縮到各自的資料夾"),
    ("extract-ask", "--extract-ask", True,
     "Extract to…", "解压到…", "解壓縮到…"),
    ("compress", "--zip", False,
     "Compress to ZIP archive", "压缩成 ZIP 压缩包", "壓縮成 ZIP 壓縮檔"),
    ("compress-each", "--zip-files", False,
     "Compress each to its own archive", "每项单独压缩成一个压缩包", "每個項目各自壓縮成一個壓縮檔"),
    ("compress-ask", "--zip-ask", False,
     "Compress…", "压缩…", "壓縮…"),
    ("compress-mail", "--zip-mail", False,
     "Compress and e-mail", "压缩并用电子邮件发送", "壓縮並以電子郵件傳送"),
]
LANGS = ("zh_CN", "zh_TW")
ARCHIVE_TYPES = "application/zip;"
HEADER = "# Written by scripts/make-menus.py; change the table there.\n"


def exec_line(switch):
    return f"brindlex {switch} -- %F"


def names(key, entry):
    lines = [f"{key}={entry[3]}"]
    lines += [f"{key}[{lang}]={text}" for lang, text in zip(LANGS, entry[4:])]
    return "\n".join(lines) + "\n"


def camel(entry_id):
    return "".join(part.capitalize() for part in entry_id.split("-"))


def desktop_actions():
    out = "".join(f"\n[Desktop Action {camel(e[0])}]\n{names('Name', e)}Icon=brindlex\n"
                  f"Exec={exec_line(e[1])}\n" for e in ENTRIES)
    return "Actions=" + "".join(camel(e[0]) + ";" for e in ENTRIES) + "\n" + out


def service_menu(archives):
    chosen = [e for e in ENTRIES if e[2] == archives]
    out = HEADER + "[Desktop Entry]\nType=Service\n"
    out += f"MimeType={ARCHIVE_TYPES if archives else 'all/all;'}\n"
    out += "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
    out += "Actions=" + "".join(camel(e[0]) + ";" for e in chosen) + "\n"
    for e in chosen:
        out += f"\n[Desktop Action {camel(e[0])}]\n{names('Name', e)}Icon=brindlex\n"
        out += f"Exec={exec_line(e[1])}\n"
    return out


def nemo_action(e):
    out = HEADER + "[Nemo Action]\n" + names("Name", e) + names("Comment", e)
    out += f"Exec={exec_line(e[1])}\nIcon-Name=brindlex\nSelection=notnone\n"
    out += "Mimetypes=application/zip;\n" if e[2] else "Extensions=any;\n"
    return out


def fma_action(e):
    out = HEADER + "[Desktop Entry]\nType=Action\n" + names("Name", e) + names("Tooltip", e)
    out += "Icon=brindlex\nProfiles=main;\n\n[X-Action-Profile main]\n"
    out += f"Exec={exec_line(e[1])}\nSelectionCount=>0\n"
    out += f"MimeTypes={ARCHIVE_TYPES if e[2] else 'all/all;'}\n"
    return out


def nautilus_table():
    rows = []
    for e in ENTRIES:
        rows.append(f'    ("{e[0]}", "{e[1]}", {e[2]}, '
                    f'{{"en": "{e[3]}", "zh_CN": "{e[4]}", "zh_TW": "{e[5]}"}}),')
    return "\n".join(rows)


def thunar_action(e):
    out = "\t<action>\n\t\t<icon>brindlex</icon>\n"
    out += f"\t\t<name>{xml(e[3])}</name>\n"
    out += "".join(f'\t\t<name xml:lang="{lang}">{xml(text)}</name>\n'
                   for lang, text in zip(LANGS, e[4:]))
    out += f"\t\t<submenu></submenu>\n\t\t<unique-id>brindlex-{e[0]}</unique-id>\n"
    out += f"\t\t<command>{xml(exec_line(e[1]))}</command>\n"
    out += f"\t\t<description>{xml(e[3])}</description>\n"
    out += "".join(f'\t\t<description xml:lang="{lang}">{xml(text)}</description>\n'
                   for lang, text in zip(LANGS, e[4:]))
    out += "\t\t<range>*</range>\n"
    if e[2]:
        out += "\t\t<patterns>*.zip;*.ZIP;*.Zip</patterns>\n\t\t<other-files/>\n"
    else:
        out += "\t\t<patterns>*</patterns>\n"
        out += "".join(f"\t\t<{kind}/>\n" for kind in (
            "directories", "audio-files", "image-files", "other-files", "text-files",
            "video-files"))
    return out + "\t</action>\n"


def xml(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    menus = os.path.join(data, "menus")
    desktop = os.path.join(data, "brindlex.desktop")
    with open(desktop, encoding="utf-8") as f:
        head = f.read().split("Actions=")[0].rstrip("\n") + "\n"
    write(desktop, head + desktop_actions())
    write(os.path.join(menus, "dolphin", "brindlex-extract.desktop"), service_menu(True))
    write(os.path.join(menus, "dolphin", "brindlex-compress.desktop"), service_menu(False))
    for e in ENTRIES:
        write(os.path.join(menus, "nemo", f"brindlex-{e[0]}.nemo_action"), nemo_action(e))
        write(os.path.join(menus, "file-manager", f"brindlex-{e[0]}.desktop"), fma_action(e))
    write(os.path.join(data, "Thunar", "brindlex-actions.xml"),
          "".join(thunar_action(e) for e in ENTRIES))
    template = os.path.join(os.path.dirname(os.path.abspath(__file__)), "nautilus-brindlex.py.in")
    with open(template, encoding="utf-8") as f:
        text = f.read().replace("@ENTRIES@", nautilus_table())
    write(os.path.join(menus, "nautilus", "brindlex.py"), text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
