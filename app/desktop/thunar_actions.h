#pragma once

// Thunar reads custom actions only from the user's uca.xml, so Brindlex's entries are merged
// into that file on request. Ours are told apart by a unique-id starting with "brindlex-";
// everything else in the file is kept byte for byte.

#include <string>
#include <string_view>

#include "platform/errors.h"

namespace brx {

// uca.xml cannot be read, has no closing </actions>, or cannot be written.
class EThunarActionsError : public EBrxError {
  public:
    using EBrxError::EBrxError;
};

// The text without our <action> blocks; each goes with the blanks before it on its line and
// the line end after it. Comments are left alone.
std::string RemoveOurActions(std::string_view uca);
// The text with ours (a run of <action> blocks) in place of any earlier ones, before the last
// </actions>. An empty or blank text becomes a new file. Throws EThunarActionsError when there is
// no </actions> to put them before.
std::string MergeOurActions(std::string_view uca, std::string_view ours);
bool HasOurActions(std::string_view uca);

// $XDG_CONFIG_HOME/Thunar/uca.xml.
std::string ThunarActionsPath();
// Our actions as installed with the program data: Thunar/brindlex-actions.xml.
std::string OurThunarActions();
// Rewrites uca.xml with ours (OurThunarActions, say) merged in or taken out, in one step.
// Removing from a missing file does nothing. Throws EThunarActionsError.
void AddThunarActions(const std::string& ours);
void RemoveThunarActions();

}  // namespace brx
