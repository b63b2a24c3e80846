// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/database_source.h"

#include <QDateTime>
#include <QTimeZone>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace yelk::report {

namespace {

// PostgreSQL gives a TIMESTAMPTZ as a date and time; SQLite keeps the log's
// text.
Millis TimeOf(const QVariant& value) {
  if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().toMSecsSinceEpoch();
  const QString text = value.toString();
  if (const auto time = ParseUtcTime(text.toStdString())) return *time;
  return QDateTime::fromString(text, Qt::ISODateWithMs).toMSecsSinceEpoch();
}

std::vector<std::string> StepsOf(const QString& steps) {
  std::vector<std::string> names;
  for (const QJsonValue& step : QJsonDocument::fromJson(steps.toUtf8()).array())
    names.push_back(step.toString().toStdString());
  return names;
}

std::optional<std::string> TextOrNone(const QVariant& value) {
  if (value.isNull()) return std::nullopt;
  return value.toString().toStdString();
}

}  // namespace

// The filter's conditions go into the query, so that the database hands
// over only what is counted.
void ReadDatabaseResults(production::FloorDatabase& database, const ReportFilter& filter,
                         const std::function<void(const ResultRecord&)>& sink) {
  QStringList conditions;
  QVariantList values;
  if (filter.since) {
    conditions << "time >= " + database.TimeValue();
    values << QDateTime::fromMSecsSinceEpoch(*filter.since, QTimeZone::utc()).toString("yyyy-MM-ddTHH:mm:ss.zzz") + "Z";
  }
  if (filter.station) {
    conditions << "station = ?";
    values << QString::fromStdString(*filter.station);
  }
  const QString where = conditions.isEmpty() ? QString() : " WHERE " + conditions.join(" AND ");
  // Tables before version 3 keep no stop: the rows say it by their words.
  const QString stopped = database.TablesVersion() >= 3 ? "stopped" : "NULL";
  QSqlQuery& query = database.Run(
      "SELECT time, station, chip, file, serial, steps, ok, message, " + stopped + " FROM yelkisp_results" + where, values);
  ResultRecord record;
  while (query.next()) {
    record.time = TimeOf(query.value(0));
    record.station = query.value(1).toString().toStdString();
    record.chip = query.value(2).toString().toStdString();
    record.file = TextOrNone(query.value(3));
    record.serial = query.value(4).isNull() ? std::nullopt : std::optional<std::uint64_t>(query.value(4).toULongLong());
    record.steps = StepsOf(query.value(5).toString());
    record.ok = query.value(6).toBool();
    record.message = query.value(7).toString().toStdString();
    record.stopped = query.value(8).isNull() ? StoppedByItsWords(record) : query.value(8).toBool();
    sink(record);
  }
  query.finish();
}

}  // namespace yelk::report
