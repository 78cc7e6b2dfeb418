#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// The named character references of HTML5 ("&amp;", "&hearts;", "&NotEqualTilde;"), as CommonMark
// reads them in note text.
namespace HtmlEntities {

// The text a name stands for (without "&" and ";", case-sensitive): one or two characters; none for
// a name that is no reference.
std::optional<QString> decode(QStringView name);

} // namespace HtmlEntities
