/*
 * Holds the source tree to its layering and style rules. SetUpTestSuite loads a JSON manifest
 * written when the build is configured into s_manifest, once and before the first test; the tests
 * then read the files it names and compare their includes, links and calls with the rules. The
 * sources are searched as text with regular expressions, not parsed, so codeOnly has to blank
 * comments and literals wherever a pattern is meant to find code. Most tests gather their faults
 * in a list and check it once at the end, so that one run names them all.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One target of the build. An empty module marks a test or benchmark, which several rules leave
// out.
struct Target
{
    QString name;
    QString dir;
    QString module; // the folder under src/, empty for tests and benchmarks
    QStringList files; // every file the target compiles, headers it includes from its own tree too
    // SetUpTestSuite adds the target's own module, so that including its own headers is no fault.
    QSet<QString> closure; // the modules it links, directly or not
    // Named without the prefix, as "Widgets", whereas qtModuleOf gives the folder name
    // "QtWidgets".
    QSet<QString> qt; // the Qt modules in that closure
    QStringList directQt; // the Qt modules it links itself
};

struct Manifest
{
    QString sourceDir;
    QString qtIncludeRoot;
    QString clangFormat;
    // The order carries meaning: a module may link only those that stand before it.
    QStringList modules; // in the order of src/CMakeLists.txt
    QList<Target> targets;
};

// A missing key or a value that is no array gives an empty list.
QStringList strings(const QJsonValue &value)
{
    QStringList result;
    for (const QJsonValue &item : value.toArray())
        result.append(item.toString());
    return result;
}

// A file that cannot be opened gives the same empty text as an empty file.
QString read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The text with comments, string and character literals blanked (lines kept), so that what a
// pattern finds is code.
QString codeOnly(const QString &text)
{
    // Characters are replaced one for one and never removed, so an offset or line number found in
    // the result also holds for the original text.
    QString out = text;
    // The state says what the character at i belongs to. The marks that open a comment or literal
    // are seen in the code state, and each other state looks for its own end.
    enum { code, line, block, string, character, raw } state = code;
    QString rawEnd;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        const QChar next = i + 1 < out.size() ? out[i + 1] : QChar();
        switch (state) {
        case code:
            if (c == u'/' && next == u'/')
                state = line;
            else if (c == u'/' && next == u'*')
                state = block;
            else if (c == u'R' && next == u'"') {
                // A raw string ends at its own delimiter, not at the next quote. For R"x(a"b)x"
                // the text between the quote and the bracket is x, so rawEnd becomes )x" and the
                // quote after a is passed over. Setting i to the bracket makes the loop go on with
                // the first character of the content.
                const qsizetype open = out.indexOf(u'(', i + 2);
                rawEnd = u')' + out.mid(i + 2, open - i - 2) + u'"';
                state = raw;
                i = open;
            } else if (c == u'"')
                state = string;
            // A quote after a digit separates digits (60'000); any other opens a character.
            else if (c == u'\'' && !(i > 0 && out[i - 1].isDigit()))
                state = character;
            continue;
        case line:
            // The newline stays, here as in the other states, because lineOf counts newlines.
            if (c == u'\n')
                state = code;
            else
                out[i] = u' ';
            continue;
        case block:
            if (c == u'*' && next == u'/') {
                // Both characters of the end mark are blanked and passed together, so that the
                // slash is not read again as the start of a comment.
                out[i] = out[i + 1] = u' ';
                ++i;
                state = code;
            } else if (c != u'\n')
                out[i] = u' ';
            continue;
        case string:
        case character:
            // The escaped character goes together with its backslash; otherwise the \" in "a\"b"
            // would end the string early and turn the rest inside out.
            if (c == u'\\') {
                out[i] = u' ';
                if (i + 1 < out.size() && out[i + 1] != u'\n')
                    out[++i] = u' ';
            } else if ((state == string && c == u'"') || (state == character && c == u'\''))
                state = code;
            else if (c != u'\n')
                out[i] = u' ';
            continue;
        case raw:
            if (out.mid(i, rawEnd.size()) == rawEnd) {
                // Moves to the last character of the end mark, and the loop's own step then leaves
                // it.
                i += rawEnd.size() - 1;
                state = code;
            } else if (c != u'\n')
                out[i] = u' ';
            continue;
        }
    }
    return out;
}

int lineOf(const QString &text, qsizetype offset)
{
    return int(text.left(offset).count(u'\n')) + 1;
}

// The path is kept as written between the marks. The tests take a quoted include for one of the
// project's own and look up an angled one among the Qt headers.
struct Include
{
    QString path;
    bool quoted;
    int line;
};

// Takes the text as read, not the result of codeOnly, which would blank the quoted paths. An
// include behind // is not found, as only white space may stand before the #.
QList<Include> includes(const QString &text)
{
    static const QRegularExpression pattern(
        uR"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"_s, QRegularExpression::MultilineOption);
    QList<Include> result;
    for (const QRegularExpressionMatch &m : pattern.globalMatch(text))
        result.append({m.captured(2), m.captured(1) == u"\"", lineOf(text, m.capturedStart())});
    return result;
}

class ArchitectureTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QFile file(QStringLiteral(BW_ARCHITECTURE_MANIFEST));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no manifest: configure the build first";
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        // The source folder has to be known before the loop below, because filesOf searches its
        // tests folder.
        s_manifest.sourceDir = root.value(u"sourceDir").toString();
        s_manifest.qtIncludeRoot = root.value(u"qtIncludeRoot").toString();
        s_manifest.clangFormat = root.value(u"clangFormat").toString();
        s_manifest.modules = strings(root.value(u"modules"));
        for (const QJsonValue &value : root.value(u"targets").toArray()) {
            const QJsonObject object = value.toObject();
            Target target;
            target.name = object.value(u"name").toString();
            target.dir = object.value(u"dir").toString();
            target.module = object.value(u"module").toString();
            const QStringList closure = strings(object.value(u"closure"));
            target.closure = {closure.begin(), closure.end()};
            if (!target.module.isEmpty())
                target.closure.insert(target.module);
            const QStringList qt = strings(object.value(u"qt"));
            target.qt = {qt.begin(), qt.end()};
            target.directQt = strings(object.value(u"directQt"));
            // Comes after name, dir and module are set, since filesOf depends on the module and
            // the folder.
            target.files = filesOf(target, strings(object.value(u"files")));
            s_manifest.targets.append(target);
        }
    }

    // A module compiles every file of its folder; a test or benchmark its sources and the headers
    // of its own tree they include.
    static QStringList filesOf(const Target &target, const QStringList &sources)
    {
        QStringList queue = sources;
        // The folder is listed so that headers count too, even those no source includes.
        // Subfolders are not entered.
        if (!target.module.isEmpty()) {
            for (const QFileInfo &info :
                QDir(target.dir).entryInfoList({u"*.h"_s, u"*.cpp"_s}, QDir::Files, QDir::Name))
                queue.append(info.absoluteFilePath());
        }
        QStringList files;
        while (!queue.isEmpty()) {
            const QString file = queue.takeFirst();
            // Drops a source that came both from the manifest and from the folder, and ends the
            // walk when headers include each other.
            if (files.contains(file))
                continue;
            files.append(file);
            // The folder was already taken whole, so a module's includes need not be followed.
            if (!target.module.isEmpty())
                continue;
            for (const Include &include : includes(read(file))) {
                if (!include.quoted)
                    continue;
                // The including file's own folder comes first and the tests folder second, and the
                // first hit wins. An include found under neither is not added to the target.
                for (const QString &base :
                    {QFileInfo(file).absolutePath(), s_manifest.sourceDir + u"/tests"_s}) {
                    const QFileInfo candidate(QDir(base).filePath(include.path));
                    if (candidate.isFile()) {
                        queue.append(candidate.absoluteFilePath());
                        break;
                    }
                }
            }
        }
        return files;
    }

    // A header that several tests include belongs to several targets but is listed once, so its
    // faults are not reported twice.
    static QStringList allFiles()
    {
        QStringList files;
        for (const Target &target : std::as_const(s_manifest.targets)) {
            for (const QString &file : target.files) {
                if (!files.contains(file))
                    files.append(file);
            }
        }
        return files;
    }

    // Shortens a path to the source folder for the messages.
    static QString shown(const QString &file) { return QDir(s_manifest.sourceDir).relativeFilePath(file); }

    // The Qt module whose class header `header` is ("QtWidgets" for <QWidget> and
    // <QtWidgets/QWidget>), empty for none.
    static QString qtModuleOf(const QString &header)
    {
        // Kept across calls and tests, because a bare header may cost a look into each Qt folder.
        // Headers that belong to no Qt module are kept as well, with an empty name.
        static QHash<QString, QString> cache;
        if (const auto found = cache.constFind(header); found != cache.cend())
            return *found;
        QString module;
        // <QtWidgets/QWidget> names its module itself, and the part before the slash is taken
        // without a look at the disk.
        if (header.startsWith(u"Qt") && header.contains(u'/'))
            module = header.section(u'/', 0, 0);
        else {
            const QStringList modules
                = QDir(s_manifest.qtIncludeRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            for (const QString &candidate : modules) {
                // <QWidget> is found as QtWidgets/QWidget below the include root. A standard
                // header such as <optional> is found in no folder and leaves the module empty.
                if (QFileInfo::exists(s_manifest.qtIncludeRoot + u'/' + candidate + u'/' + header)) {
                    module = candidate;
                    break;
                }
            }
        }
        cache.insert(header, module);
        return module;
    }

    // The module a quoted include names: the longest module folder it starts with.
    static QString moduleOf(const QString &include)
    {
        // Stays empty for an include that starts with no module folder, such as a header named
        // without one.
        QString best;
        for (const QString &module : std::as_const(s_manifest.modules)) {
            // The slash keeps a module from matching a longer folder name that merely starts
            // alike. The length decides between nested modules: with core and core/store both
            // listed, core/store/defaults.h belongs to core/store.
            if (include.startsWith(module + u'/') && module.size() > best.size())
                best = module;
        }
        return best;
    }

    // Filled by SetUpTestSuite and afterwards only read, so the tests do not depend on their
    // order.
    static Manifest s_manifest;
};

Manifest ArchitectureTest::s_manifest;

TEST_F(ArchitectureTest, EveryIncludeOfAModuleLiesInTheLinkClosure)
{
    // Without targets the loops would find no fault and the test would pass having checked
    // nothing.
    ASSERT_FALSE(s_manifest.targets.isEmpty());
    QStringList faults;
    for (const Target &target : std::as_const(s_manifest.targets)) {
        for (const QString &file : target.files) {
            for (const Include &include : includes(read(file))) {
                if (!include.quoted)
                    continue;
                const QString module = moduleOf(include.path);
                if (!module.isEmpty() && !target.closure.contains(module))
                    faults.append(u"%1:%2: %3 includes \"%4\" but does not link %5"_s.arg(shown(file))
                                      .arg(include.line)
                                      .arg(target.name, include.path, module));
            }
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(ArchitectureTest, ModulesLinkOnlyModulesListedBeforeThem)
{
    QStringList faults;
    for (const Target &target : std::as_const(s_manifest.targets)) {
        const qsizetype own = s_manifest.modules.indexOf(target.module);
        // Tests and benchmarks have no place in the order and may link any module.
        if (target.module.isEmpty())
            continue;
        if (own < 0) {
            faults.append(u"%1 lies in src/%2, which src/CMakeLists.txt does not list"_s.arg(
                target.name, target.module));
            continue;
        }
        for (const QString &linked : target.closure) {
            // With the modules a, b, c in this order, b at 1 may link a at 0 but not c at 2. The
            // target's own module is in the closure too, and its equal index is no fault. Links
            // that only point backwards cannot form a cycle.
            if (s_manifest.modules.indexOf(linked) > own)
                faults.append(
                    u"%1 (%2) links %3, which comes after it"_s.arg(target.name, target.module, linked));
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(ArchitectureTest, CoreUsesNoWidgets)
{
    QStringList faults;
    for (const Target &target : std::as_const(s_manifest.targets)) {
        if (!target.module.startsWith(u"core/"))
            continue;
        // The closure also shows Widgets that come in through another library, while the includes
        // below catch a direct use and name its line.
        if (target.qt.contains(u"Widgets"_s))
            faults.append(u"%1 links Qt Widgets"_s.arg(target.name));
        for (const QString &file : target.files) {
            for (const Include &include : includes(read(file))) {
                if (!include.quoted && qtModuleOf(include.path) == u"QtWidgets")
                    faults.append(
                        u"%1:%2: includes <%3>"_s.arg(shown(file)).arg(include.line).arg(include.path));
            }
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(ArchitectureTest, NoConnectByString)
{
    // The word boundary leaves longer names such as MY_SIGNAL( alone, since an underscore counts
    // as part of the word.
    static const QRegularExpression pattern(uR"(\b(SIGNAL|SLOT)\s*\()"_s);
    QStringList faults;
    for (const QString &file : allFiles()) {
        // A mention in a comment or a string, such as the pattern above, is thus no fault.
        const QString code = codeOnly(read(file));
        for (const QRegularExpressionMatch &m : pattern.globalMatch(code))
            faults.append(
                u"%1:%2: %3("_s.arg(shown(file)).arg(lineOf(code, m.capturedStart())).arg(m.captured(1)));
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The top-level arguments of the call whose "(" is at `open`.
QStringList arguments(const QString &code, qsizetype open)
{
    // Expects text from codeOnly, because a bracket or comma inside a literal would upset the
    // count. A call without arguments gives one empty entry, and a call that is never closed gives
    // the arguments finished so far.
    QStringList result;
    int depth = 0;
    qsizetype start = open + 1;
    // Starts on the opening bracket itself, so the depth is 1 directly inside the call. In
    // connect(a, &B::c, [x, y] { f(x, y); }) the commas in the capture and the body lie deeper,
    // which leaves three arguments.
    for (qsizetype i = open; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'(' || c == u'[' || c == u'{')
            ++depth;
        else if (c == u')' || c == u']' || c == u'}') {
            if (--depth == 0) {
                result.append(code.mid(start, i - start).trimmed());
                return result;
            }
        } else if (c == u',' && depth == 1) {
            result.append(code.mid(start, i - start).trimmed());
            start = i + 1;
        }
    }
    return result;
}

TEST_F(ArchitectureTest, EveryLambdaConnectHasAContext)
{
    // connect(sender, signal, functor): a lambda third means no receiver ends the connection.
    static const QRegularExpression pattern(uR"(\bconnect\s*\()"_s);
    QStringList faults;
    for (const QString &file : allFiles()) {
        const QString code = codeOnly(read(file));
        for (const QRegularExpressionMatch &m : pattern.globalMatch(code)) {
            // The match ends with the bracket, so its last character is where arguments has to
            // start.
            const QStringList args = arguments(code, m.capturedEnd() - 1);
            // With a context object the lambda comes fourth and the third argument is that object,
            // so a third argument that opens with a square bracket is a lambda without one.
            if (args.size() >= 3 && args[2].startsWith(u'['))
                faults.append(u"%1:%2: lambda connect without a context object"_s.arg(shown(file))
                                  .arg(lineOf(code, m.capturedStart())));
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(ArchitectureTest, EveryQtModuleALibraryLinksIsUsed)
{
    QStringList faults;
    for (const Target &target : std::as_const(s_manifest.targets)) {
        if (target.module.isEmpty())
            continue;
        // May also hold the empty name that standard headers give, which matches no linked module.
        QSet<QString> used;
        for (const QString &file : target.files) {
            for (const Include &include : includes(read(file))) {
                if (!include.quoted)
                    used.insert(qtModuleOf(include.path));
            }
        }
        // Looks at the target's own links alone; what comes in through another library is not its
        // to justify. "Widgets" is compared as "QtWidgets", the folder name that qtModuleOf
        // returns.
        for (const QString &linked : target.directQt) {
            if (!used.contains(u"Qt"_s + linked))
                faults.append(
                    u"%1 links Qt6::%2 but includes none of its headers"_s.arg(target.name, linked));
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(ArchitectureTest, SourcesAreClangFormatClean)
{
    ASSERT_FALSE(s_manifest.clangFormat.isEmpty()) << "clang-format was not found when configuring";
    QProcess format;
    format.setWorkingDirectory(s_manifest.sourceDir);
    format.setProcessChannelMode(QProcess::MergedChannels);
    // The dry run changes no file, and -Werror turns each deviation into an error and thus a
    // failing exit code.
    format.start(s_manifest.clangFormat, QStringList{u"--dry-run"_s, u"-Werror"_s} + allFiles());
    // Also fails when the program could not be started.
    ASSERT_TRUE(format.waitForFinished(120'000));
    const QString output = QString::fromUtf8(format.readAll());
    // Only the lines that name a file and a place, not the source echoed below them.
    QStringList places;
    for (const QString &line : output.split(u'\n')) {
        // The text before the first colon is the path, which is shortened; the line, column and
        // message after it are kept, as in src/a.cpp:12:5: error: and so on.
        if (line.contains(u": error:"))
            places.append(shown(line.section(u':', 0, 0)) + u':' + line.section(u':', 1));
    }
    // The exit code alone decides; the places only explain a failure.
    EXPECT_EQ(format.exitCode(), 0) << places.join(u'\n').toStdString();
}

} // namespace
