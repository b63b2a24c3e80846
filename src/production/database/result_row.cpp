// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "production/database/result_row.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include "common/number_text.h"

namespace yelk::production {

namespace {

// Turns a finished chip's record into a flat JSON object keyed by column name, and binds such an
// object to an INSERT. JSON stands between the two steps so that a row can wait in the spool as
// text and be inserted later by the same code. A value the record lacks travels as JSON null and
// reaches the database as a typed SQL null. The keys written in MakeResultRow and read in
// InsertResultRow must match: a misspelt key raises no error, it just binds an empty string, zero,
// false or null.
QJsonValue Text(const std::string& text) { return QString::fromStdString(text); }

// A null column is bound as a null of its type.
QVariant TextOrNull(const QJsonValue& value) {
  return value.isString() ? QVariant(value.toString()) : QVariant(QMetaType(QMetaType::QString));
}

// A key that is absent reads as undefined, which is no bool either, so it becomes null and not
// false.
QVariant BoolOrNull(const QJsonValue& value) {
  return value.isBool() ? QVariant(value.toBool()) : QVariant(QMetaType(QMetaType::Bool));
}

QVariant NumberOrNull(const QJsonValue& value) {
  // isDouble() holds for whole JSON numbers too; toInteger() keeps 64-bit values exact where a
  // double would round past 2^53.
  return value.isDouble() ? QVariant(qlonglong(value.toInteger())) : QVariant(QMetaType(QMetaType::LongLong));
}

}  // namespace

ResultRow MakeResultRow(const ChipRecord& record, const std::string& station) {
  QJsonArray steps;
  // The steps end up as JSON text in one column: two steps a and b give ["a","b"], and no steps
  // give [], so the field is a string in either case.
  for (const std::string& step : record.steps) steps.append(Text(step));
  // The id is made here, so a second call for the same record would give a row that the insert
  // cannot recognise as a duplicate.
  QJsonObject fields{
      {"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
      {"time", Text(UtcTime(record.time))},
      {"station", Text(station)},
      {"port", Text(record.port)},
      {"chip", Text(record.chip)},
      {"file", record.file ? Text(*record.file) : QJsonValue()},
      {"sum", Text(Hex4(record.sums.sum))},
      {"crc", Text(Hex4(record.sums.crc))},
      {"image_sum", record.imageSums ? Text(Hex4(record.imageSums->sum)) : QJsonValue()},
      {"image_crc", record.imageSums ? Text(Hex4(record.imageSums->crc)) : QJsonValue()},
      {"serial", record.serial ? QJsonValue(qint64(*record.serial)) : QJsonValue()},
      {"steps", QString::fromUtf8(QJsonDocument(steps).toJson(QJsonDocument::Compact))},
      {"ok", record.ok},
      {"stopped", record.stopped},
      {"message", Text(record.message)},
      {"seconds", record.seconds},
  };
  return {fields};
}

void InsertResultRow(FloorDatabase& database, const ResultRow& row) {
  // Values are bound by position: their order must follow the column list, where stopped comes
  // last, and not the order of the fields in MakeResultRow.
  const QJsonObject& f = row.fields;
  // A row spooled by an earlier version has no image sums and no stop:
  // they stay null.
  database.Run("INSERT INTO yelkisp_results(id, time, station, port, chip, file, sum, crc, image_sum, image_crc, "
               "serial, steps, ok, message, seconds, stopped) VALUES(?, " + database.TimeValue() +
                   ", ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(id) DO NOTHING",
               {f["id"].toString(), f["time"].toString(), f["station"].toString(), f["port"].toString(),
                f["chip"].toString(), TextOrNull(f["file"]), f["sum"].toString(), f["crc"].toString(),
                TextOrNull(f["image_sum"]), TextOrNull(f["image_crc"]), NumberOrNull(f["serial"]),
                f["steps"].toString(), f["ok"].toBool(), f["message"].toString(), f["seconds"].toDouble(),
                BoolOrNull(f["stopped"])});
}

}  // namespace yelk::production
