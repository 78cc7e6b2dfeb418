#pragma once

#include <QString>
#include <optional>

// One background page of a handwriting note: its size in note units (the pages this program makes
// are 600 wide) and its JPEG image, named by blob id or, in older data, held inline as base64.
struct NotePage
{
    double w = 0;
    double h = 0;
    std::optional<QString> img; // legacy: the JPEG as base64 text
    std::optional<QString> blob; // blob id of the JPEG in BlobStore

    bool operator==(const NotePage &) const = default;

    // A positive finite size and a non-empty image, by blob or inline; only such pages are read.
    bool isValid() const;
};
