#pragma once
// INI files with the Windows profile semantics the program relies on: sections and keys
// match without regard to ASCII case, key order stays as in the file, values are trimmed
// (and one pair of enclosing double quotes dropped), the text on disk is GBK and is kept
// as bytes. Every write goes to disk at once; the first write creates the file. Reads see
// the file as it is on disk at the time of the call.
#include <string>
#include <vector>

class TIniFile {
 public:
  explicit TIniFile(std::string fileName);

  const std::string& FileName() const { return fileName_; }

  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  // A missing key or a value that is not an integer (decimal, or hex "0x"/"$") gives def.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  // ReadInteger(key, def ? 1 : 0) != 0.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  double ReadFloat(const std::string& section, const std::string& key, double def) const;

  // Return false when the file cannot be written.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value);
  bool WriteInteger(const std::string& section, const std::string& key, int value);
  bool WriteBool(const std::string& section, const std::string& key, bool value);

  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(const std::string& section) const;        // keys in file order
  std::vector<std::string> ReadSectionValues(const std::string& section) const;  // "key=value"
  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  bool EraseSection(const std::string& section);
  bool DeleteKey(const std::string& section, const std::string& key);

 private:
  struct Entry {
    std::string key, value;  // key empty: a line kept as it is (comment or junk)
    std::string raw;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  std::vector<Section> Load() const;
  bool Save(const std::vector<Section>& sections) const;
  static Section* FindSection(std::vector<Section>& secs, const std::string& name);
  static const Section* FindSection(const std::vector<Section>& secs, const std::string& name);

  std::string fileName_;
};
