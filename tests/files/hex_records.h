// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds Intel HEX record lines for the tests, with a correct checksum or a
// deliberately wrong one.
#include <QByteArray>

#include <initializer_list>

inline QByteArray HexRecord(int type, int address, const QByteArray& data, int checksumError = 0) {
  int sum = int(data.size()) + (address >> 8) + (address & 0xFF) + type;
  QByteArray line = ":" + QByteArray::number(int(data.size()), 16).rightJustified(2, '0') +
                    QByteArray::number(address, 16).rightJustified(4, '0') +
                    QByteArray::number(type, 16).rightJustified(2, '0');
  for (char c : data) {
    const int byte = static_cast<unsigned char>(c);
    line += QByteArray::number(byte, 16).rightJustified(2, '0');
    sum += byte;
  }
  line += QByteArray::number((0x100 - (sum & 0xFF) + checksumError) & 0xFF, 16).rightJustified(2, '0');
  return line.toUpper();
}

inline QByteArray HexRecord(int type, int address, std::initializer_list<int> data, int checksumError = 0) {
  QByteArray bytes;
  for (int byte : data) bytes += char(byte);
  return HexRecord(type, address, bytes, checksumError);
}

inline QByteArray DataRecord(int address, std::initializer_list<int> data) { return HexRecord(0, address, data); }

// `bytes` from `address` on (within one 64 KiB segment), 16 a record, each
// line ended with CR LF; no end record.
inline QByteArray DataRecords(int address, const QByteArray& bytes) {
  QByteArray lines;
  for (int at = 0; at < bytes.size(); at += 16) lines += HexRecord(0, address + at, bytes.mid(at, 16)) + "\r\n";
  return lines;
}
