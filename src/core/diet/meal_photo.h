#pragma once

#include <QByteArray>
#include <optional>

// A picked meal photo as a small JPEG: the stored thumbnail of a meal and the copy sent for an
// estimate.
namespace MealPhoto {

// The stored thumbnail: 320 pixels at quality 0.7.
inline constexpr int thumbnailPixels = 320;
inline constexpr double thumbnailQuality = 0.7;
// The copy sent to the server: 1024 pixels at quality 0.75.
inline constexpr int uploadPixels = 1024;
inline constexpr double uploadQuality = 0.75;

// The image in `bytes` (any format this build reads), turned upright by its orientation flag,
// scaled so that its longer side is at most `maxPixel` (never enlarged) and encoded as JPEG at
// `quality` (0 to 1). Only the pixels go into the result: no metadata of the source (place,
// camera, comments) is kept. Decoding happens at the scaled size within the reader's allocation
// limit. Nothing when the bytes are no readable image or any step fails.
std::optional<QByteArray> jpeg(const QByteArray &bytes, int maxPixel, double quality);

} // namespace MealPhoto
