/*
 * Holds the process-wide prompter pointer and the message hook behind plain functions;
 * DefaultPrompter falls back to a static headless instance whose base-class answers apply while
 * none is set.
 */
#include "engine/common/prompter.h"

#include <utility>

namespace brx {

namespace {

TEnginePrompter* g_prompter = nullptr;

std::function<void()>& Hook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

TEnginePrompter& DefaultPrompter() {
    static TEnginePrompter headless;
    return g_prompter ? *g_prompter : headless;
}

void SetDefaultPrompter(TEnginePrompter* Prompter) {
    g_prompter = Prompter;
}

void SetProcessMessagesHook(std::function<void()> Hook_) {
    Hook() = std::move(Hook_);
}

void ProcessMessages() {
    if (Hook()) Hook()();
}

}  // namespace brx
