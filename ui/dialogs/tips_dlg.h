#pragma once

#include <QDialog>
#include <string>
#include <vector>

namespace brx {

// "Tip of the day". onStart: shown only when "show tips at startup" is on. Returns that setting
// as the user left it (written back to the settings file after the window closes).
bool ShowTips(QWidget* parent, bool onStart);

// The tips file of the current language in the program's data (English when it has none).
std::string CurrentTipsFile();

// The window: one tip at a time, Next and Previous (Previous only for tips in file order),
// "Show tips at startup" below.
class TqvTipForm : public QDialog {
  public:
    explicit TqvTipForm(QWidget* parent = nullptr);

    // Puts the tips in; random tips start with a random one, others with the tip after
    // selectedTip (-1: the first).
    void SetTips(std::vector<std::string> tips, bool random, int selectedTip = -1);
    int TipIndex() const { return index_; }
    bool ShowAtStartup() const;
    void SetShowAtStartup(bool show);

    void Button_NextClick();
    void Button_PrevClick();

  private:
    void ShowTip();

    std::vector<std::string> tips_;
    bool random_ = false;
    int index_ = -1;
    QString baseCaption_;
};

}  // namespace brx
