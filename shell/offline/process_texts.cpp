/*
 * Keeps the Spanish and English wording for a failed page process in one constant table, whose
 * views point at string literals and so stay valid for the whole run.
 */
#include "shell/offline/process_texts.hpp"

#include <array>

namespace quorix::shell::offline {
namespace {

// The languages stand in the same order as in the table of texts.cpp, where choose_language turns
// an index into a Language; keep both alike.
constexpr std::array kTexts{
    ProcessTexts{
        .page_stopped = "La página de Quorix ERP se ha detenido. Quorix la vuelve a cargar.",
        .not_answering = "La página de Quorix ERP no responde. ¿Quiere esperar a que responda o volver a cargarla?",
        .wait = "Esperar",
        .reload = "Volver a cargar",
    },
    ProcessTexts{
        .page_stopped = "The Quorix ERP page stopped. Quorix is loading it again.",
        .not_answering = "The Quorix ERP page is not answering. Do you want to wait for it or reload it?",
        .wait = "Wait",
        .reload = "Reload",
    },
};

}  // namespace

const ProcessTexts& process_texts(Language language) noexcept { return in_language(kTexts, language); }

}  // namespace quorix::shell::offline
