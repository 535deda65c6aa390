#pragma once
// Replacing the running program file with a newer one: the write test of its folder, the user's
// answer, the download as "<name>.new" into a private folder beside it (three tries), the SHA-256
// check against the value the web service gave and the check that the file is a program for this
// system, both on the file still open from the download, the rename over the program (the running
// copy lives on), and the start of the new version, which waits for this one
// to end. The user's data live in the data folder and are never touched.
#include <QString>
#include <functional>

struct TAtualizacaoInfo {
  QString VersaoNova;
  QString UrlDownload;
  QString Sha256;
  QString TamanhoMb;  // carried, not used
  bool Obrigatoria = false;
};

// 250 MiB: the largest program file accepted.
inline constexpr qint64 kLimiteDownloadAtualizacao = 262144000;
// Argument given to the new version: its single-instance check waits for this one to end.
inline constexpr char kArgAguardarInstancia[] = "--aguardar-instancia";

enum class TFimInstalacao {
  Falhou,       // failed; the program file is untouched (erro empty: the folder cannot be written)
  Recusada,     // the user did not want the optional update now (erro empty)
  Substituida,  // the new file is in place but could not be started (already told to the user)
};

// The reason word of a system error number (errno): "permissao_negada", "arquivo_em_uso", ...
QString MotivoErroWindows(int codigo);

// Creates the folder when missing, then writes and deletes a one-byte test file in it. False with
// motivo when any step fails.
bool PastaGravavel(const QString& pasta, QString& motivo);

// Removes the private download folders beside the program that an installer ended midway (killed, or
// the computer turned off) left behind: the folders of that exact name, real folders of this user,
// whose lock no running installer holds; links are removed as links, never followed. The
// installation does it before its download.
void ApagarRestosDeAtualizacao(const QString& pasta);

// Runs the whole installation. When the new version starts, the process ends here with code 0
// (EncerrarProcesso) and this never returns.
TFimInstalacao InstalarAtualizacao(const TAtualizacaoInfo& info, QString& erro);

// The real file of the running program (symbolic links resolved); empty when unknown.
QString ProgramaEmExecucao();

// ---- Test hooks ---------------------------------------------------------------------------------

// Called with the path of the checked new file just before it is renamed over the program (empty =
// nothing).
void DefinirAntesDeSubstituirNoTeste(std::function<void(const QString& baixado)> gancho);
// The program file to replace in place of the running one (nullptr = the running one).
void DefinirProgramaNoTeste(const QString* caminho);
