// brx comment: shows or sets the comment of an archive or of one entry.
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "app/term/interrupt.h"
#include "app/term/printable.h"
#include "cli/commands.h"
#include "cli/write_options.h"
#include "engine/common/errors.h"
#include "engine/compress/qv_compress.h"
#include "engine/records/zip_records.h"
#include "platform/codepage.h"

namespace brx::cli {
namespace {

void PrintCommentUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage: brx comment ARCHIVE [--set TEXT | --from FILE] [--entry NAME]\n"
                 "  Prints the comment of ARCHIVE, or of its entry NAME (folders separated by\n"
                 "  \"/\"); --set or --from (\"-\": standard input) replace it. The same text\n"
                 "  leaves the archive as it was; a damaged archive is refused (see brx repair).\n"
                 "  Exit status: 0 success, 1 failure, 2 wrong usage,\n"
                 "  130 cancelled by Ctrl-C (the archive is left as it was).\n");
}

// "-" reads standard input to its end; a file that cannot be opened throws EFileError with errno.
std::string ReadAll(const std::string& name) {
    if (name == "-")
        return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    std::ifstream in(name, std::ios::binary);
    if (!in) throw EFileError("cannot read", name, errno);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The index of the entry stored as `name`, or -1.
int FindEntry(const TqvCompress& z, const std::string& name) {
    // Compares each entry's name, with slashes, to the given name and returns the first exact
    // match.
    for (int i = 0; i < z.Count(); ++i) {
        if (WithSlashes(z.Entry(i).FullName()) == name) return i;
    }
    return -1;
}

}  // namespace

int RunComment(std::span<char*> args) {
    CommentOptions o;
    if (auto status = ParseCommentOptions(args, o, PrintCommentUsage)) return *status;
    ::signal(SIGXFSZ, SIG_IGN);
    TInterruptGuard interrupt;
    try {
        TqvCompress z;
        z.CancelToken = &interrupt.Token();
        z.SetZipName(o.archive);
        z.DoProcessMessages = false;
        z.IncompleteZipMode = izAssumeBad;  // shown as it is; refused as damaged when set
        z.ReadZip();
        // A file that reads as no archive at all is refused before any comment is shown or set.
        if (z.ArchiveStatus() == TArchiveStatus::NotAnArchive)
            throw EArchiveError("\"" + o.archive + "\" is not a readable archive",
                                {.Entry = {}, .Volume = 0, .Path = o.archive});
        // An index of -1 selects the archive comment instead of an entry's comment.
        int index = -1;
        if (o.entry) {
            index = FindEntry(z, *o.entry);
            if (index < 0)
                throw EArchiveError("no entry named \"" + *o.entry + "\"",
                                    {.Entry = *o.entry, .Volume = 0, .Path = o.archive});
        }
        if (!o.setText && !o.fromFile) {
            // The archive comment is decoded with fixed flags 0 and host 3; an entry comment uses
            // that entry's flags and host.
            std::string text = index < 0 ? z.ZipComment() : z.FileComment(index);
            uint16_t flags = index < 0 ? 0 : z.Entry(index).Flags;
            uint8_t host = index < 0 ? 3 : z.Entry(index).HostSystem();
            text = PrintableText(DecodeStoredName(text, flags, host));
            std::fwrite(text.data(), 1, text.size(), stdout);
            // A newline is added only to non-empty text that lacks one, so an empty comment prints
            // nothing.
            if (!text.empty() && text.back() != '\n') std::fputc('\n', stdout);
            return 0;
        }
        // The new text is stored as given, with no recoding.
        std::string text = o.setText ? *o.setText : ReadAll(*o.fromFile);
        if (index < 0)
            z.SetZipComment(text);
        else
            z.SetFileComment(index, text);
        // Nothing is written until this point, so an error or a cancel before it leaves the
        // archive untouched.
        z.SaveChangedArchive();
    } catch (const EUserCanceled& e) {
        return ReportCancelled("comment", e, interrupt.Interrupted());
    } catch (const std::exception& e) {
        PrintWriteError("comment", e);
        return 1;
    }
    return 0;
}

}  // namespace brx::cli
