#pragma once

#include <chrono>
#include <string>

namespace brx {

// The HTML report that lists every archive of a batch job with its random password.
// The file is created at construction (mode 0600, never over an existing file: a taken name
// gets "(2)", "(3)", ... before ".html") and receives its header at once; each Add appends a
// row, WriteFooter closes the table. Names and passwords are HTML-escaped, and non-ASCII text
// is written as character references, so the file is plain ASCII whatever the locale.
// Failures to create or write the file throw EFileError.
class TxrPassList {
  public:
    // BaseFolder: where the report goes (created with missing parents, new folders 0700); the
    // caller chooses it (BrindlexPasswordFolder() for the user's reports), and a blank one throws
    // EBrxError. now: the time that names and dates the report.
    explicit TxrPassList(const std::string& BaseFolder, std::chrono::system_clock::time_point now =
                                                            std::chrono::system_clock::now());

    // Appends a row for the archive; does nothing when the password is blank after trimming.
    void Add(const std::string& ArchiveName, const std::string& Password);
    void WriteFooter();

    const std::string& FileName() const { return FileName_; }
    int Count() const { return Count_; }

  private:
    void AppendBlock(const std::string& Text);

    std::string FileName_;
    int Count_ = 0;
};

}  // namespace brx
