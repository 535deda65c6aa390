#pragma once
// The voice clip steps of the position and candidate forms. The clip being edited is the shared buffer
// AudioAtual (booth/uvoz.h); each form has a play and a clear button that are enabled while it holds a
// clip.
#include <QByteArray>
#include <QString>
#include <functional>

class QLineEdit;
class QPushButton;
class QWidget;

QString EscolherArquivoWav(QWidget* pai);                 // the open dialog; empty when cancelled
bool CarregarArquivoNoAudioAtual(const QString& arquivo);  // the file's bytes into the clip buffer
// Generates the clip of a name after the confirmations: 0 nothing changed, 1 kept, 2 discarded.
int GerarAudioDoNome(const QString& nome);

// A stored clip into the buffer for editing; the buttons are enabled when there is one.
void MostrarSomDoRegistro(const QByteArray& som, QPushButton* play, QPushButton* limpar);
// Load: a WAV file (escolher, when set, replaces the open dialog) into the buffer, played at once.
void CarregarSomDeArquivo(QWidget* pai, const std::function<QString()>& escolher, QPushButton* play,
                          QPushButton* limpar);
// Generate: the speech of the name field; semNome is the message shown when the field is blank.
void GerarSomDoCampo(QLineEdit* campo, const QString& semNome, QPushButton* play, QPushButton* limpar);
// Play: the buffer, when it holds a clip.
void TocarSomDoFormulario();
// Clear: after a confirmation, empties the buffer.
void LimparSomDoFormulario(QPushButton* play, QPushButton* limpar);
