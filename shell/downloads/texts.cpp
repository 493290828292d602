/*
 * Holds the download bar's wording in Spanish and English and turns an action or a row's state
 * into the text to show. download_texts picks one table entry, and action and status then read
 * only that entry's members, so a caller keeps to one language. The entries view string literals
 * and live as long as the program, so the returned reference and views stay valid.
 */
#include "shell/downloads/texts.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorix::shell::downloads {
namespace {

// The entries carry no language tag: only their position tells in_language which is which, so
// their order matters.
constexpr std::array kTexts{
    DownloadTexts{
        .cancel = "Cancelar",
        .open = "Abrir",
        .show_in_folder = "Mostrar en la carpeta",
        .dismiss = "Cerrar",
        .running = "Descargando…",
        .finished = "Descargado",
        .failed = "No se ha podido descargar",
        .cancelled = "Descarga cancelada",
    },
    DownloadTexts{
        .cancel = "Cancel",
        .open = "Open",
        .show_in_folder = "Show in folder",
        .dismiss = "Close",
        .running = "Downloading…",
        .finished = "Downloaded",
        .failed = "Download failed",
        .cancelled = "Download cancelled",
    },
};

}  // namespace

std::string_view DownloadTexts::action(DownloadAction action) const noexcept {
  switch (action) {
    case DownloadAction::cancel:
      return cancel;
    case DownloadAction::open:
      return open;
    case DownloadAction::show_in_folder:
      return show_in_folder;
    case DownloadAction::dismiss:
      return dismiss;
  }
  return dismiss;
}

std::string DownloadTexts::status(const DownloadRow& row) const {
  switch (row.state) {
    case DownloadState::running:
      // A fraction of 0.456 gives 45, while 0.999 and 1.0 both give 99; with no fraction the state
      // stands alone.
      if (!row.fraction) return std::string(running);
      // Rounded down, and below 100 until the download is saved: "100 %" would say it is done.
      return std::string(running) + " " +
             std::to_string(std::min(99, static_cast<int>(std::floor(*row.fraction * 100)))) + " %";
    case DownloadState::finished:
      return std::string(finished);
    case DownloadState::failed:
      return std::string(failed);
    case DownloadState::cancelled:
      return std::string(cancelled);
  }
  return std::string(failed);
}

const DownloadTexts& download_texts(offline::Language language) noexcept {
  return offline::in_language(kTexts, language);
}

}  // namespace quorix::shell::downloads
