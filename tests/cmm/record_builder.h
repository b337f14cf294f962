// Profile records made by the tests themselves, laid out as the profile
// engine keeps them: host-order header, tag table sorted by offset, element
// bytes in file order. Nothing of the library is used.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "icc/profile_record.h"
#include "tintex/profile.h"

using Bytes = std::vector<uint8_t>;

// A record and everything it points to. Not copyable: the record points into
// the vectors; Sync() re-points it after the vectors changed.
struct TestRecord {
  TestRecord() = default;
  TestRecord(const TestRecord&) = delete;
  TestRecord& operator=(const TestRecord&) = delete;

  void Sync();
  HPROFILE Handle() { return &record; }
  // Index of a tag, -1 when absent.
  int Find(uint32_t signature) const;
  // Stores an element as the engine does: a new entry at the end of the data.
  void Add(uint32_t signature, Bytes bytes);
  void Remove(uint32_t signature);

  KuProfileRecord record{};
  std::vector<KuTagEntry> table;
  std::vector<Bytes> elements;
  std::vector<bool> resident;  // false: the element lives only in the file
  std::vector<uint8_t*> data;
};

// ICC bytes as a record. Elements inside the bytes are resident; elements
// that reach past the end stay file-only (and no loader is set). Null when the
// bytes are shorter than a header and tag table.
std::unique_ptr<TestRecord> ParseProfile(const Bytes& bytes);
Bytes ReadFile(const std::string& path);
std::unique_ptr<TestRecord> LoadProfile(const std::string& path);

// The identity memory profiles the library builds: the LUT identity of "Lab "
// or "XYZ ", and the "mRGB" identity.
std::unique_ptr<TestRecord> LutIdentity(uint32_t colorSpace);
std::unique_ptr<TestRecord> MRGBIdentity();

// Element layouts.
void PutBig16(Bytes& bytes, uint16_t value);
void PutBig32(Bytes& bytes, uint32_t value);

// The start of a lut16 element from three channels: identity matrix and input
// tables; the caller appends the grid and the output tables.
Bytes Lut16FromThree(uint8_t outputChannels, uint8_t gridPoints);
// Identity tables (0, 65535) for the given number of channels.
void AppendIdentityTables(Bytes& bytes, int channels);
Bytes XYZElement(int32_t x, int32_t y, int32_t z);

// The record as an ICC file: header, tag table, then the elements in table
// order (each 4-byte aligned).
Bytes IccBytes(const TestRecord& profile);
