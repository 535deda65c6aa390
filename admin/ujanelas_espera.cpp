/*
 * Holds the windows the program opens on its own in a first-in, first-out queue while a booth is
 * open, and releases them from the event loop after it closes. Once ended, whatever waits is
 * dropped and nothing opens.
 */
#include "admin/ujanelas_espera.h"

#include <QTimer>

#include "core/uapp.h"

bool TJanelasEmEspera::Encerrada() const { return encerrada_ || TerminoPedido(); }

void TJanelasEmEspera::Encerrar() {
  encerrada_ = true;
  fila_.clear();
}

void TJanelasEmEspera::Abrir(std::function<void()> janela) {
  if (!janela || Encerrada()) return;
  // A non-empty queue also holds a new window, so it never opens ahead of those already waiting.
  if (urnaAberta_ || descarregando_ || !fila_.empty()) {
    fila_.push_back(std::move(janela));
    return;
  }
  janela();
}

void TJanelasEmEspera::SetUrnaAberta(bool aberta) {
  urnaAberta_ = aberta;
  if (!aberta && !fila_.empty()) QTimer::singleShot(0, this, [this] { Descarregar(); });
}

void TJanelasEmEspera::Descarregar() {
  if (descarregando_) return;
  descarregando_ = true;
  // A booth opened again in the meantime holds the rest once more.
  while (!urnaAberta_ && !Encerrada() && !fila_.empty()) {
    std::function<void()> janela = std::move(fila_.front());
    fila_.pop_front();
    Protegido(janela, "janelas.espera");
  }
  descarregando_ = false;
  if (Encerrada()) fila_.clear();
}
