/*
 * Words the failure of a listener once and sends it either to the log or straight to stderr.
 */
#include "engine/core/ListenerList.h"

#include <cstdio>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {
// A null error ends the text at "failed", as in: the Frame step "navigation" failed.
std::string FaultText(std::string_view label, std::string_view name, const std::exception* error) {
    std::string text = std::string(label) + " \"" + std::string(name) + "\" failed";
    if (error) text += ": " + ErrorText(*error);
    return text;
}
}  // namespace

void LogListenerFault(std::string_view label, std::string_view name, const std::exception* error) {
    Log::Error(FaultText(label, name, error));
}

void StderrListenerFault(std::string_view label, std::string_view name, const std::exception* error) {
    std::fprintf(stderr, "[error] %s\n", FaultText(label, name, error).c_str());
}

}  // namespace engine
