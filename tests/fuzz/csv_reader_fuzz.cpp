#include "core/transfer/notion_import.h"

#include <cstdlib>

// Any bytes as a database table: decoding, the CSV rows, the column roles and every cell read as a
// date. No field holds more text than the table, and the rows hold no character the table lacks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text
        = NotionImport::text(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QList<QStringList> rows = NotionImport::parseCSV(text);
    qsizetype characters = 0;
    for (const QStringList &row : rows) {
        if (row.isEmpty())
            std::abort();
        for (const QString &field : row) {
            characters += field.size();
            NotionImport::parseDate(field);
        }
    }
    if (characters > text.size())
        std::abort();
    if (rows.size() >= 2) {
        if (const auto columns = NotionImport::TaskColumns::detect(rows.first(), rows.mid(1))) {
            for (const QStringList &row : rows) {
                columns->isDone(row);
                columns->isInProgress(row);
            }
        }
    }
    return 0;
}
