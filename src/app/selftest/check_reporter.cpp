/*
 * Prints check results and formats values for their labels.
 */
#include "app/selftest/check_reporter.h"

using namespace Qt::StringLiterals;

void CheckReporter::check(bool holds, const QString &label)
{
    m_out << (holds ? u"✔ "_s : u"✖ "_s) << label << '\n';
    // Flushing each line keeps the results so far if a later check crashes.
    m_out.flush();
    if (!holds)
        ++m_failures;
}

namespace Printed {

QString of(const QStringList &list)
{
    QStringList quoted;
    for (const QString &item : list)
        quoted << u'"' + item + u'"';
    return u'[' + quoted.join(u", "_s) + u']';
}

QString of(const QDateTime &date)
{
    if (!date.isValid())
        return u"nil"_s;
    // The suffix is fixed text, so the conversion must come first: 14:00 at +09:00 prints as
    // 05:00:00 +0000.
    return date.toUTC().toString(u"yyyy-MM-dd HH:mm:ss"_s) + u" +0000"_s;
}

QString ofOptional(const QDateTime &date)
{
    return date.isValid() ? u"Optional("_s + of(date) + u')' : u"nil"_s;
}

} // namespace Printed
