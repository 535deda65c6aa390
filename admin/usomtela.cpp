/*
 * Manages the voice clip of the administration forms through the shared buffer AudioAtual. A clip
 * comes from a stored record, a chosen WAV file, or speech generated from a name field. Every
 * entry point that changes the buttons goes through one helper that sets play and clear the same
 * way. Generating a clip asks for confirmation before it runs and again after the clip has played,
 * and a clip the user discards is stopped before the buffer is emptied.
 */
#include "admin/usomtela.h"

#include "admin/usalvar.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "visual/uvisual.h"
#include "booth/uvoz.h"
#include "core/udialogo.h"

namespace {

// Text of the speech failure (the speech service here is espeak-ng).
const char kFalhaTts1[] = "Infelizmente não foi possível gerar o áudio";
const char kFalhaTts2[] = "O recurso de voz do Linux (TTS) não está disponível ou falhou nesta máquina";

// Puts both buttons in the same state, so play and clear are always enabled or disabled together.
void HabilitarBotoesSom(QPushButton* play, QPushButton* limpar, bool habilitar) {
  for (QPushButton* b : {play, limpar}) {
    if (habilitar) HabilitarBotao(b);
    else DesabilitarBotao(b);
  }
}

}  // namespace

QString EscolherArquivoWav(QWidget* pai) {
  return EscolherArquivoParaAbrir(pai, QStringLiteral("Selecionar áudio"), QStringLiteral("Arquivos de áudio (*.wav)"),
                                  QStandardPaths::MusicLocation, QString());
}

bool CarregarArquivoNoAudioAtual(const QString& arquivo) {
  QFile f(arquivo);
  // If the file cannot be opened, message C04 is shown and the buffer keeps whatever it held
  // before.
  if (!f.open(QIODevice::ReadOnly)) {
    Mensagem(QStringLiteral("MSG C04: Não foi possível carregar o arquivo"));
    return false;
  }
  CarregarAudioDeStream(f);
  return true;
}

// 0 when nothing changed (not confirmed, or the speech failed), 1 when the clip was kept in the buffer,
// 2 when the user discarded it.
int GerarAudioDoNome(const QString& nome) {
  // Only the answer 1 goes on; any other answer returns 0 before anything is generated.
  if (Confirmar(QStringLiteral("O áudio será gerado e executado"), QStringLiteral("Verifique o volume do computador"),
                QStringLiteral("Tem certeza?")) != 1)
    return 0;
  QString erro;
  // The name is trimmed before it is spoken. On failure the fixed two-line speech message is
  // shown, not the text placed in erro.
  if (!GerarAudioTTS(nome.trimmed(), erro)) {
    Mensagem(QString::fromUtf8(kFalhaTts1), QString::fromUtf8(kFalhaTts2));
    return 0;
  }
  TocarAudioAtual(false);
  if (Confirmar(QStringLiteral("Áudio gerado e executado"), QStringLiteral("Deseja salvar?")) == 1) return 1;
  // The clip that was just played is stopped before the buffer is emptied, so nothing keeps
  // playing from a clip that is no longer held.
  PararSom();
  LimparAudioAtual();
  return 2;
}

void MostrarSomDoRegistro(const QByteArray& som, QPushButton* play, QPushButton* limpar) {
  // An empty record clears the buffer, so a clip from the previous record does not stay loaded.
  // The buttons are not changed on this path.
  if (som.isEmpty()) {
    LimparAudioAtual();
    return;
  }
  AudioAtual = som;
  HabilitarBotoesSom(play, limpar, true);
}

void CarregarSomDeArquivo(QWidget* pai, const std::function<QString()>& escolher, QPushButton* play,
                          QPushButton* limpar) {
  // When escolher is set, it takes the place of the open dialog. An empty path means the choice
  // was cancelled, and nothing changes.
  const QString arquivo = escolher ? escolher() : EscolherArquivoWav(pai);
  if (arquivo.isEmpty() || !CarregarArquivoNoAudioAtual(arquivo)) return;
  TocarAudioAtual(true);
  HabilitarBotoesSom(play, limpar, true);
}

void GerarSomDoCampo(QLineEdit* campo, const QString& semNome, QPushButton* play, QPushButton* limpar) {
  // A name that is blank after trimming shows semNome and puts the focus back on the field; no
  // speech is generated.
  if (campo->text().trimmed().isEmpty()) {
    Mensagem(semNome);
    campo->setFocus();
    return;
  }
  const int r = GerarAudioDoNome(campo->text());
  // A result of 1 enables the buttons and 2 disables them, because the clip was thrown away. A
  // result of 0 leaves the buttons as they were.
  if (r != 0) HabilitarBotoesSom(play, limpar, r == 1);
}

void TocarSomDoFormulario() {
  if (TemAudioAtual()) TocarAudioAtual(true);
}

void LimparSomDoFormulario(QPushButton* play, QPushButton* limpar) {
  // Only the answer 1 clears the buffer; any other answer leaves the buffer and the buttons as
  // they are.
  if (Confirmar(QStringLiteral("Tem certeza?")) != 1) return;
  LimparAudioAtual();
  HabilitarBotoesSom(play, limpar, false);
}
