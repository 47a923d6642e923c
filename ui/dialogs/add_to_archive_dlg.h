#pragma once

#include <QDialog>
#include <string>

namespace brx {

class TCompressPages;
class TCompressSettings;

// "Compress with user-defined:": how a batch compression packs its sources, shown before a
// command-line compression that asks for options. Start writes the compression settings record
// and what the next window offers again (profile and comment file); Cancel changes nothing.
class TAddToArchiveDlg : public QDialog {
  public:
    explicit TAddToArchiveDlg(QWidget* parent = nullptr);

    // The packing item for the command-line mode and the default target archive.
    void Prepare(int mode, const std::string& defaultTarget);
    // The record Start writes; GetCompressSettings(CommandLineRun) unless set.
    void SetRecord(TCompressSettings& settings) { record_ = &settings; }
    TCompressPages& Pages() const { return *pages_; }
    bool Cancelled() const { return cancelled_; }

  protected:
    void accept() override;

  private:
    void UpdateStart();

    TCompressPages* pages_;
    TCompressSettings* record_ = nullptr;
    bool cancelled_ = true;
};

// Shows the window for a command-line compression mode (6 packs each folder, 9 each file, any
// other mode all into one archive) with the default archive name. True when Start was pressed:
// the record of GetCompressSettings(CommandLineRun) then holds the choices.
bool AskCompressOptions(int mode, const std::string& defaultTarget, QWidget* parent = nullptr);
// The same, writing the given record.
bool AskCompressOptions(int mode, const std::string& defaultTarget, TCompressSettings& settings,
                        QWidget* parent = nullptr);

}  // namespace brx
