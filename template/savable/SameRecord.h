#pragma once
// Whether two records hold the same entries: equal counts, and equal ids and values for every
// counted entry. Numbers are compared bit for bit, so a NaN equals the same NaN and 0.0 differs
// from -0.0, as in the file.

#include "template/savable/DataSource.h"

namespace Template::Scripts::Savable {

[[nodiscard]] bool SameRecord(const DataSource& a, const DataSource& b);

}  // namespace Template::Scripts::Savable
