/*
 * Owns the one installed EngineParts; SetParts hands the old one to its caller, and dropping that
 * ends references from Parts().
 */
#include "game/EngineParts.h"

namespace {
std::unique_ptr<EngineParts>& Installed() {
    static std::unique_ptr<EngineParts> parts;
    return parts;
}
}  // namespace

EngineParts& Parts() {
    auto& parts = Installed();
    if (!parts) throw PartsMissing();
    return *parts;
}

std::unique_ptr<EngineParts> SetParts(std::unique_ptr<EngineParts> parts) {
    std::swap(parts, Installed());
    return parts;
}
