#include "core/notes/note_fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

using namespace Qt::StringLiterals;

namespace NoteFonts {
namespace {

// The faces the two Nanum choices draw with, under the logical names the settings use for them.
struct Resource
{
    QString name;
    Face face;
};

const QList<Resource> &resources()
{
    static const QList<Resource> list = {
        {u"NanumMyeongjo-Regular"_s, {u"NanumMyeongjo"_s, u"Regular"_s}},
        {u"NanumMyeongjo-Bold"_s, {u"NanumMyeongjo"_s, u"Bold"_s}},
        {u"NanumPenScript-Regular"_s, {u"Nanum Pen Script"_s, u"Regular"_s}},
    };
    return list;
}

struct Registry
{
    QMutex lock;
    bool registered = false;
    QHash<QString, Face> faces; // logical name → installed face
};

Registry &registry()
{
    static Registry instance; // created once, thread-safely
    return instance;
}

} // namespace

void registerIfNeeded()
{
    Registry &r = registry();
    const QMutexLocker locker(&r.lock);
    if (r.registered)
        return;
    // Set first, so that a lookup that finds nothing is not tried again in this process.
    r.registered = true;
    const QStringList families = QFontDatabase::families();
    for (const Resource &resource : resources()) {
        if (!families.contains(resource.face.family))
            continue;
        if (!QFontDatabase::styles(resource.face.family).contains(resource.face.style))
            continue;
        r.faces.insert(resource.name, resource.face);
    }
}

std::optional<Face> face(NoteFontChoice choice, bool bold)
{
    QString name;
    switch (choice) {
    case NoteFontChoice::pen:
        name = u"NanumPenScript-Regular"_s;
        break;
    case NoteFontChoice::myeongjo:
        name = bold ? u"NanumMyeongjo-Bold"_s : u"NanumMyeongjo-Regular"_s;
        break;
    case NoteFontChoice::system:
    case NoteFontChoice::mono:
        return std::nullopt;
    }
    registerIfNeeded();
    Registry &r = registry();
    const QMutexLocker locker(&r.lock);
    const auto it = r.faces.constFind(name);
    if (it == r.faces.cend())
        return std::nullopt;
    return *it;
}

QStringList systemFamilies()
{
    // Not NanumSquare: it maps marks that NanumSquare_ac lacks ("•", "⇧") to empty outlines, and a
    // family that maps a character ends the fallback, so a bullet would show as a blank.
    return {u"NanumSquare_ac"_s, u"NanumGothic"_s};
}

QStringList monoFamilies()
{
    return {u"NanumGothicCoding"_s, u"NanumGothic"_s};
}

} // namespace NoteFonts
