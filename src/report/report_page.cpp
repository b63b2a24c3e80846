// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_page.h"

#include "common/texts.h"

namespace yelk::report {

namespace {

// A text cell (one without a class: a path, a message) may break anywhere,
// so a table wider than the page would squeeze it first: it keeps room for
// a short file name whole.
constexpr const char* Styles = R"(
@page { size: A4; margin: 14mm 12mm; }
body { font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; font-size: 10pt; color: #212121;
       margin: 0 auto; max-width: 186mm; }
h1 { font-size: 16pt; margin: 0 0 4pt; }
h2 { font-size: 13pt; margin: 12pt 0 4pt; break-after: avoid; page-break-after: avoid; }
h3 { font-size: 10.5pt; margin: 10pt 0 3pt; break-after: avoid; page-break-after: avoid; }
p { margin: 0 0 6pt; overflow-wrap: anywhere; }
table { border-collapse: collapse; width: 100%; margin: 0 0 10pt; }
thead { display: table-header-group; }
tr { break-inside: avoid; page-break-inside: avoid; }
th, td { padding: 2pt 5pt; border-bottom: 0.5pt solid #bdbdbd; text-align: left; vertical-align: top;
         overflow-wrap: anywhere; }
th { border-bottom: 1pt solid #616161; font-weight: bold; white-space: nowrap; }
th.n, td.n { text-align: right; white-space: nowrap; }
td.w, td.t { overflow-wrap: normal; }
td:not([class]) { min-width: 6em; }
figure { margin: 0 0 10pt; break-inside: avoid; page-break-inside: avoid; }
figure svg { display: block; width: 100%; height: auto; }
figcaption { font-weight: bold; margin: 0 0 2pt; }
.legend { margin: 2pt 0 0; font-size: 9pt; }
.swatch { display: inline-block; width: 9pt; height: 9pt; margin: 0 3pt 0 8pt; vertical-align: -1pt;
          -webkit-print-color-adjust: exact; print-color-adjust: exact; }
section.station { break-before: page; page-break-before: always; }
@media screen { body { padding: 12pt; } section.station { border-top: 1pt solid #9e9e9e; margin-top: 18pt; } }
)";

// Turns a report outline into one HTML string, built from the outside in. ReportPage writes the
// head, with the styles inlined, and then appends a section per ReportSection; each section
// dispatches its blocks by kind to a paragraph, a table or a chart. Text from the outline goes
// through Escaped on its way into the markup, while the chart's SVG goes in as markup. The helpers
// keep no state and return strings, so the order of the page is the order of the outline's
// vectors.
std::string Escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Drops one trailing colon, then escapes: "Failures:" becomes "Failures". The empty check comes
// first because back() on an empty string is undefined.
std::string Title(const std::string& title) {
  // The tables' titles end in a colon for the terminal.
  return Escaped(!title.empty() && title.back() == ':' ? title.substr(0, title.size() - 1) : title);
}

// Gives the whole attribute with its leading space, so it can follow "<th" or "<td" directly. Text
// returns an empty string on purpose: the style td:not([class]) finds those cells by the missing
// class.
const char* CellClass(Column column) {
  switch (column) {
    case Column::Number: return " class=\"n\"";
    case Column::Time: return " class=\"t\"";
    case Column::Word: return " class=\"w\"";
    case Column::Text: break;
  }
  return "";
}

// A time is kept whole where there is room, else it may break after its
// date and before its zone: "2026-05-04T|17:02:11.384|+02:00".
std::string TimeCell(const std::string& time) {
  std::string html = Escaped(time);
  const std::size_t t = html.find('T');
  // The search starts at the T, since the date's own hyphens would otherwise be taken for the
  // zone's sign.
  const std::size_t zone = html.find_first_of("+-Z", t == std::string::npos ? 0 : t);
  // The later break goes in first, so that the index of the T still holds for the second insert.
  // In "2026-05-04T17:02:11.384+02:00" the zone is at 23 and the T at 10. Without a T, t is npos,
  // no position is greater, and the text stays as it is: a period such as "2026-05-04 17:00" gets
  // no breaks.
  if (zone != std::string::npos && zone > t) html.insert(zone, "<wbr>");
  if (t != std::string::npos) html.insert(t + 1, "<wbr>");
  return html;
}

std::string Cell(const std::string& text, Column column) {
  // An empty cell is a missing value; the dash keeps it from looking like a rendering gap.
  if (text.empty()) return "-";
  return column == Column::Time ? TimeCell(text) : Escaped(text);
}

// Heads and cells are matched to their column kinds by index alone, so columns must be at least as
// long as heads and as the longest row.
std::string Table(const ReportTable& table) {
  std::string html = "<h3>" + Title(table.title) + "</h3>\n<table>\n<thead><tr>";
  for (std::size_t i = 0; i < table.heads.size(); ++i)
    html += std::string("<th") + CellClass(table.columns[i]) + ">" + Escaped(table.heads[i]) + "</th>";
  html += "</tr></thead>\n<tbody>\n";
  for (const auto& row : table.rows) {
    html += "<tr>";
    for (std::size_t i = 0; i < row.size(); ++i)
      html += std::string("<td") + CellClass(table.columns[i]) + ">" + Cell(row[i], table.columns[i]) + "</td>";
    html += "</tr>\n";
  }
  return html + "</tbody>\n</table>\n";
}

std::string Chart(const ReportBlock& block) {
  std::string html = "<figure class=\"chart\" data-chart=\"" + block.chartName + "\">\n<figcaption>" +
                     Escaped(block.text) + "</figcaption>\n";
  // The SVG is markup already: passing it through Escaped would show its source as text. The
  // caption is handed over raw, as Escaped was applied only to the figcaption's copy.
  html += block.chart->Svg(QString::fromStdString(block.text)).toStdString();
  html += "<p class=\"legend\">";
  // QColor::name() gives "#rrggbb", which fits the style attribute without escaping.
  for (const LegendEntry& entry : block.legend)
    html += "<span class=\"swatch\" style=\"background:" + entry.colour.name().toStdString() + "\"></span>" +
            Escaped(entry.name);
  return html + "</p>\n</figure>\n";
}

std::string Section(const ReportSection& section) {
  // An empty station marks the summary. Only the other sections get the class "station", which the
  // styles use to start a new page in print.
  std::string html = section.station.empty()
                         ? "<section class=\"summary\">\n"
                         : "<section class=\"station\" data-station=\"" + Escaped(section.station) + "\">\n";
  html += "<h2>" + Escaped(section.heading) + "</h2>\n";
  for (const ReportBlock& block : section.blocks) {
    switch (block.kind) {
      case ReportBlock::Kind::Paragraph: html += "<p>" + Escaped(block.text) + "</p>\n"; break;
      case ReportBlock::Kind::Table: html += Table(block.table); break;
      case ReportBlock::Kind::Chart: html += Chart(block); break;
    }
  }
  return html + "</section>\n";
}

}  // namespace

std::string ReportPage(const ReportOutline& outline) {
  // The lang attribute follows the language of the program's texts, since the headings and table
  // heads come from there.
  const bool polish = text::CurrentLanguage() == text::Language::Polish;
  std::string html = std::string("<!DOCTYPE html>\n<html lang=\"") + (polish ? "pl" : "en") +
                     "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + Escaped(outline.title) + "</title>\n<style>" +
                     Styles + "</style>\n</head>\n<body>\n<h1>" + Escaped(outline.title) + "</h1>\n";
  for (const ReportSection& section : outline.sections) html += Section(section);
  return html + "</body>\n</html>\n";
}

}  // namespace yelk::report
