// SPDX-FileCopyrightText: 2026 Yelk ISP developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds Intel HEX record lines for the tests, with a correct checksum or a
// deliberately wrong one.
#include <QByteArray>

#include <initializer_list>

inline QByteArray HexRecord(int type, int address, std::initializer_list<int> data, int checksumError = 0) {
  int sum = int(data.size()) + (address >> 8) + (address & 0xFF) + type;
  QByteArray line = ":" + QByteArray::number(int(data.size()), 16).rightJustified(2, '0') +
                    QByteArray::number(address, 16).rightJustified(4, '0') +
                    QByteArray::number(type, 16).rightJustified(2, '0');
  for (int byte : data) {
    line += QByteArray::number(byte, 16).rightJustified(2, '0');
    sum += byte;
  }
  line += QByteArray::number((0x100 - (sum & 0xFF) + checksumError) & 0xFF, 16).rightJustified(2, '0');
  return line.toUpper();
}

inline QByteArray DataRecord(int address, std::initializer_list<int> data) { return HexRecord(0, address, data); }
