#pragma once
// The program's skinning: a skin file "skins/NAME.skn" is a Qt style sheet that, while
// skinning is active, styles every window of the application, dialogs included.
#include <string>

class TSkinData {
 public:
  // Reads the skin file; when skinning is active it takes effect at once. A missing or
  // unreadable file changes nothing and gives false.
  bool LoadFromFile(const std::string& path);
  // On: the loaded skin (none loaded: the plain look) styles the application; off: the
  // platform's own look.
  void SetActive(bool on);
  bool Active() const { return active_; }
  const std::string& Sheet() const { return sheet_; }  // GBK text of the loaded skin

 private:
  void Apply() const;
  std::string sheet_;
  bool active_ = false;
};
