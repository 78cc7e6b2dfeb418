#include "core/store/touchable.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace {

// A read-only ICU view of the text's UTF-16 units.
icu::UnicodeString view(const QString &text)
{
    return icu::UnicodeString(false, reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

} // namespace

bool Touchable::sameText(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return false;
    const icu::UnicodeString ua = view(a);
    const icu::UnicodeString ub = view(b);
    // Typed text is nearly always composed already: two different composed texts differ, and the
    // quick check spares a keystroke the copy of a long note.
    const bool aComposed = nfc->isNormalized(ua, status);
    const bool bComposed = nfc->isNormalized(ub, status);
    if (U_FAILURE(status) || (aComposed && bComposed))
        return false;
    return nfc->normalize(ua, status) == nfc->normalize(ub, status) && U_SUCCESS(status);
}
