#pragma once

#include <cstdio>
#include <string>

// An anonymous temporary file holding text, positioned at its start; closed on destruction.
class CTextFile {
  public:
    explicit CTextFile(const std::string& text) : file(std::tmpfile()) {
        if (file == nullptr) return;
        std::fwrite(text.data(), 1, text.size(), file);
        std::rewind(file);
    }
    ~CTextFile() {
        if (file != nullptr) std::fclose(file);
    }
    CTextFile(const CTextFile&) = delete;
    CTextFile& operator=(const CTextFile&) = delete;
    std::FILE* get() const { return file; }

  private:
    std::FILE* file;
};
