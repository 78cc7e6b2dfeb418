#include "core/store/sample_data.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

namespace SampleData {

QUuid nameBasedID(const QString &text)
{
    QByteArray bytes = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).left(16);
    bytes[6] = char((quint8(bytes[6]) & 0x0F) | 0x50);
    bytes[8] = char((quint8(bytes[8]) & 0x3F) | 0x80);
    return QUuid::fromRfc4122(bytes);
}

QUuid fixedID(const QString &name)
{
    return nameBasedID(u"brindlewick.sample."_s + name);
}

} // namespace SampleData
