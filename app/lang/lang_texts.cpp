/*
 * Holds the built-in English texts of the language files' numbered sections and looks them up by
 * section name and number. The position of each text in its array is its number. kSections ties
 * each section name to a key prefix and one array. NumberedSections exposes that table,
 * NumberedKey turns a number into the key a language file uses, and EnglishText finds the fallback
 * text. All data is constexpr with static storage, so the spans and views handed out stay valid
 * for the whole run and need no setup order.
 */
#include "app/lang/lang_texts.h"

#include <strings.h>

namespace brx {
namespace {

// Texts of the [Message] section, read as msg0, msg1 and so on. The trailing comment on each line
// is its number, which is simply its position in the array. Inserting or removing an entry
// renumbers everything after it and misaligns every translated file, so new texts belong at the
// end. Entries 15 to 18 and 50 hold one %s, and entries 62 to 64 hold one %d. As the English
// model, these decide which placeholders a translation of the same number may carry.
constexpr std::string_view kMessage[] = {
    R"(Brindlex)",                                                               // 0
    R"(This will restore the default options,)",                                 // 1
    R"(Continue?)",                                                              // 2
    R"(User settings have been saved.)",                                         // 3
    R"(User settings have been load.)",                                          // 4
    R"(User settings have been restored.)",                                      // 5
    R"(Do you really want to exit ?)",                                           // 6
    R"(Program is running,)",                                                    // 7
    R"(Do you really want to cancel now?)",                                      // 8
    R"(Do you really want to delete the source files when done?)",               // 9
    R"(Add)",                                                                    // 10
    R"(Create)",                                                                 // 11
    R"(Please select a item then try this.)",                                    // 12
    R"(File already exists.)",                                                   // 13
    R"(Open existing file?)",                                                    // 14
    R"(Cannot create %s .)",                                                     // 15
    R"(Cannot find %s - This file may have been deleted or moved.)",             // 16
    R"(The File "%s" has been changed from an external Program.)",               // 17
    R"(The File "%s" has been changed since it was extracted.)",                 // 18
    R"(Reload the File?)",                                                       // 19
    R"(Update the archive?)",                                                    // 20
    R"(Delete the archive?)",                                                    // 21
    R"(Replace existing file?)",                                                 // 22
    R"(Select 'Yes' to replace existing file.)",                                 // 23
    R"(Select 'No' to add files to the existing archive.)",                      // 24
    R"(Auto show Add dialog)",                                                   // 25
    R"(Create new archive ...)",                                                 // 26
    R"(Brindlex is not associated with supported archive files.)",               // 27
    R"(Associate Brindlex with supported archive files now?)",                   // 28
    R"(Never show this message again)",                                          // 29
    R"(&Delete)",                                                                // 30
    R"(&Cancel)",                                                                // 31
    R"(Selected files)",                                                         // 32
    R"(All files)",                                                              // 33
    R"(Files:)",                                                                 // 34
    R"(Delete files:)",                                                          // 35
    R"(&Save)",                                                                  // 36
    R"(&Clear)",                                                                 // 37
    R"(&Close)",                                                                 // 38
    R"(Comment)",                                                                // 39
    R"(TextViewer)",                                                             // 40
    R"(E&xit)",                                                                  // 41
    R"(&File)",                                                                  // 42
    R"(&Help)",                                                                  // 43
    R"(&About)",                                                                 // 44
    R"(Error Opening File)",                                                     // 45
    R"(Password is incorrect)",                                                  // 46
    R"(Entry existed)",                                                          // 47
    R"(Overwrite option has been set to No)",                                    // 48
    R"(skipped)",                                                                // 49
    R"(Cannot open file %s, it maybe corrupted or require password.)",           // 50
    R"(File read error.)",                                                       // 51
    R"(It maybe an invalid or incomplete archive.)",                             // 52
    R"(Do you want to try opening the file?)",                                   // 53
    R"(Cannot open the file, it is not a valid archive.)",                       // 54
    R"(If you dowanload it from internet, try to download this file again.)",    // 55
    R"(The comment has been modified, do you want to save it in the archive?)",  // 56
    R"(The password is mismatched, password ignored.)",                          // 57
    R"(Batch Zip)",                                                              // 58
    R"(Batch UnZip)",                                                            // 59
    R"(Yes)",                                                                    // 60
    R"(No)",                                                                     // 61
    R"(Selected %d file(s),)",                                                   // 62
    R"(Total %d file(s),)",                                                      // 63
    R"(%d bytes)",                                                               // 64
    R"(View)",                                                                   // 65
    R"(Brindlex)",                                                               // 66
};

// Texts of the progress windows and the overwrite and password prompts.
constexpr std::string_view kProcessDlg[] = {
    "Preparing ...",                           // 0
    "User canceled - quitting ...",            // 1
    "Extracting ...",                          // 2
    "Adding ...",                              // 3
    "please wait ...",                         // 4
    "&Cancel",                                 // 5
    "&Ok",                                     // 6
    "&Pause",                                  // 7
    "&Background process",                     // 8
    "Compress",                                // 9
    "Decompress",                              // 10
    "Password required:",                      // 11
    "Enter a valid password :",                // 12
    "* press Cancel button to skip",           // 13
    "Mask password",                           // 14
    "Invalid Password, cannot open:",          // 15
    "Yes (Y)",                                 // 16
    "Yes to all (A)",                          // 17
    "Rename (R)",                              // 18
    "No (N)",                                  // 19
    "No to all (L)",                           // 20
    "Rename to all (M)",                       // 21
    "Overwrite file:",                         // 22
    "File of the same name already existed:",  // 23
    "Replace the existed file:",               // 24
    "With the file:",                          // 25
    "Last changed:",                           // 26
    "Size:",                                   // 27
    "To:",                                     // 28
    "Sending email...",                        // 29
    "If password above wrong then:",           // 30
    "Always ask user for password",            // 31
    "Always Skip",                             // 32
    "Password required:",                      // 33
};

// Captions of the generic message box, numbered 0 to 14 by position like the other arrays, though
// laid out in rows: "Information" is 0, "&Yes" is 4 and "&Help" is 14.
constexpr std::string_view kMessagebox[] = {
    "Information", "Confirm", "Warning", "Error", "&Yes",       "&No",         "Ok",    "&Cancel",
    "&Abort",      "&Retry",  "Ignore",  "&All",  "N&o to All", "Yes to &All", "&Help",
};

// Headings of the archive list's ten columns, from "Filename" as 0 to "Encrypted" as 9.
constexpr std::string_view kColumnCaption[] = {
    "Filename", "Path",  "Type",      "Modified", "Unpacked",
    "Packed",   "Ratio", "Attribute", "CRC",      "Encrypted",
};

// Texts of the tip window, numbered 0 to 6. The "&Ok" here is separate from the same caption in
// other sections, so each section is translated on its own.
constexpr std::string_view kTipsDlg[] = {
    "&Ok",
    "&Next Tip",
    "&Previous Tip",
    "&Show tips at startup",
    "Tip of the day",
    "(Tips not found.)",
    "Did you know...",
};

// A section with a single text, number 0. Its span has size 1, so EnglishText accepts only n == 0
// for it.
constexpr std::string_view kAddFilesDlg[] = {"Add Files ..."};

// The main window's menus, tool bar and hints.
constexpr std::string_view kForm1[] = {
    "&File",                           // 0
    "&New archive ...",                // 1
    "&Open archive ...",               // 2
    "&Close archive",                  // 3
    "E&xit",                           // 4
    "&Batch",                          // 5
    "Batch &zip",                      // 6
    "Batch &extract",                  // 7
    "Ac&tion",                         // 8
    "&Add",                            // 9
    "E&xtract",                        // 10
    "&Delete",                         // 11
    "&View",                           // 12
    "&Comment",                        // 13
    "&Options",                        // 14
    "&Password",                       // 15
    "&Help",                           // 16
    "&Contents",                       // 17
    "&Splash screen",                  // 18
    "&About...",                       // 19
    "&New",                            // 20
    "&Open",                           // 21
    "Create a new archive",            // 22
    "Open an archive",                 // 23
    "Add files to the archive",        // 24
    "Extract files from the archive",  // 25
    "Delete files from the archive",   // 26
    "View files in the archive",       // 27
    "Comment of the archive",          // 28
    "&Reopen",                         // 29
    "&Clear MRU List",                 // 30
    "&Remove Obsolete",                // 31
    "Reading the archive ...",         // 32
    "File manager &menus ...",         // 33
};

// Two texts, 0 and 1, for whether the file-manager menus are present.
constexpr std::string_view kFileManagerMenusDlg[] = {"Installed", "Not installed"};

// Ties each section name, as written in the language file, to its key prefix and its English
// array. The array converts to a span that records its length, and that length bounds the lookups
// below. Only [Message] prefixes its keys; the others use the bare number. Names must stay
// distinct when compared without case, because EnglishText stops at the first match.
constexpr TLangSection kSections[] = {
    {"Message", "msg", kMessage},    {"ProcessDLG", "", kProcessDlg},
    {"Messagebox", "", kMessagebox}, {"ColumnCaption", "", kColumnCaption},
    {"TipsDLG", "", kTipsDlg},       {"AddFilesDLG", "", kAddFilesDlg},
    {"Form1", "", kForm1},           {"FileManagerMenusDlg", "", kFileManagerMenusDlg},
};

}  // namespace

// Hands out the whole table as a read-only view over static data, so callers can walk every
// numbered section.
std::span<const TLangSection> NumberedSections() {
    return kSections;
}

// Joins the section's prefix and the decimal number: ("Message", 12) gives "msg12" and
// ("ProcessDLG", 5) gives "5". The number is not checked against the section's size, and a
// negative n yields a key such as "msg-1".
std::string NumberedKey(const TLangSection& section, int n) {
    return std::string(section.KeyPrefix) + std::to_string(n);
}

std::string_view EnglishText(std::string_view section, int n) {
    for (const TLangSection& known : kSections) {
        // The length test comes first because strncasecmp compares at most section.size() bytes;
        // without it, "Form" would match "Form1". With equal lengths, the call reads exactly that
        // many bytes from both views, which need not be null-terminated.
        if (known.Name.size() != section.size() ||
            strncasecmp(known.Name.data(), section.data(), section.size()) != 0)
            continue;
        // A negative n is rejected before the cast to size_t, where -1 would become a huge value.
        // An out-of-range n ends the search here with an empty view instead of trying later
        // sections. For example, ("message", 15) gives "Cannot create %s ." and ("Message", 67)
        // gives an empty view.
        if (n < 0 || static_cast<size_t>(n) >= known.English.size()) return {};
        return known.English[n];
    }
    // No section has that name. An empty result therefore means an unknown section or a number
    // outside the section. Every built-in text is non-empty, so an empty result never stands for
    // an empty English text.
    return {};
}

}  // namespace brx
