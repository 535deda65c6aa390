/*
 * Reads and writes INI settings with SimpleIni, loading the whole file for every access and
 * holding one process-wide mutex while doing so. LerIniEstado is the core read of the configured
 * settings file, and LerIni and LerIniObrigatorio turn its three outcomes into a default value or
 * an exception. GravarIni loads the file, changes one key and hands the whole new text to the
 * shared whole-file writer. Failures of these calls are logged as a technical event line plus a
 * Portuguese sentence rather than raised. GravarArquivoIni and LerValorArquivoIni work on a given
 * path and raise instead of logging. Test hooks make the n-th read or write fail as EIO.
 */
#include "core/uini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <cerrno>
#include <fcntl.h>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/ugravararquivo.h"
#include "core/ulog.h"
#include "core/upastas.h"

namespace {

// Every access to the settings file holds this lock while the file is open.
std::mutex g_iniLock;

// These sentences are logged beside the technical event: one for failed reads, one for writes when
// no settings file is set, and one for other failed writes.
const char* kHumanoLeitura = "Não foi possível ler uma configuração. O aplicativo vai usar o valor padrão.";
const char* kHumanoEscritaVazio =
    "Não foi possível salvar uma configuração. O aplicativo vai continuar com as configurações atuais.";
const char* kHumanoEscritaErro =
    "Não foi possível salvar uma configuração. O aplicativo vai continuar funcionando normalmente.";

std::runtime_error ErroSistema(int e) { return std::runtime_error(MotivoFalhaArquivo(e).toStdString()); }

// Failure points for tests: the n-th read or write from the last FalharLeituraIni / FalharGravacaoIni.
std::atomic<int> g_leituras{0}, g_falharLeitura{0}, g_gravacoes{0}, g_falharGravacao{0};

// The counter advances on every call, even when failure is off, and fires only once. For example,
// after FalharLeituraIni(2), call 1 gives n=1 and passes, call 2 gives n=2 and fails, and call 3
// gives n=3 and passes again.
bool ChegouAFalha(std::atomic<int>& contador, const std::atomic<int>& alvo) {
  const int n = ++contador;
  return alvo > 0 && n == alvo;
}

// A line break or NUL in a section, key or value would make lines of its own in the file.
bool TextoSeguroIni(const QString& t) {
  // This checks UTF-16 units one by one, and unicode()==0 catches an embedded NUL.
  for (const QChar c : t)
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0) return false;
  return true;
}

void ExigirTextoSeguro(const QString& secao, const QString& chave, const QString& valor) {
  if (!TextoSeguroIni(secao) || !TextoSeguroIni(chave) || !TextoSeguroIni(valor))
    throw std::runtime_error("Valor com quebra de linha recusado");
}

// Reads the whole file; a missing file reads as empty (*ausente set when given).
std::string LerArquivo(const QByteArray& caminho, bool* ausente = nullptr) {
  if (ausente) *ausente = false;
  // The injected failure comes before open, so the counter counts attempts, including reads of a
  // missing file.
  if (ChegouAFalha(g_leituras, g_falharLeitura)) throw ErroSistema(EIO);
  const int fd = ::open(caminho.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Only ENOENT counts as absent; any other open error, such as EACCES, raises with its reason.
    if (errno == ENOENT) {
      if (ausente) *ausente = true;
      return {};
    }
    throw ErroSistema(errno);
  }
  std::string dados;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      // A read interrupted by a signal is retried, not treated as a failure.
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      throw ErroSistema(e);
    }
    if (n == 0) break;
    dados.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return dados;
}

void CarregarIni(CSimpleIniA& ini, const std::string& dados) {
  // Empty data skips LoadData, so a missing or empty file gives an INI with no keys and reads
  // report Ausente.
  if (dados.empty()) return;
  if (ini.LoadData(dados.data(), dados.size()) < 0) throw std::runtime_error("Arquivo de configuração inválido");
}

// Writes the settings file through the one whole-file writer: whole or not at all, private to its
// owner (0600), never through a link; a read-only file is left as it is. Raises on failure with the
// reason in words.
void GravarArquivoConfiguracao(const QByteArray& caminho, const std::string& dados) {
  if (ChegouAFalha(g_gravacoes, g_falharGravacao)) throw ErroSistema(EIO);
  const int e = GravarArquivoInteiroComMotivo(QFile::decodeName(caminho),
                                              QByteArray(dados.data(), static_cast<qsizetype>(dados.size())),
                                              kModoArquivoPrivado, "ini.antes_de_renomear");
  if (e != 0) throw ErroSistema(e);
}

// Only the CR LF pair is joined into a space here.
QString TextoErro(const std::exception& e) {
  QString t = QString::fromUtf8(e.what());
  t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  return t;
}

}  // namespace

QString MontarEventoIni(const QString& codigo, const QString& secao, const QString& chave,
                        const QString& detalhe) {
  // For example, MontarEventoIni("", "Sistema", "Logo", "") gives "ini.evento | secao=Sistema
  // chave=Logo".
  QString r = (codigo.isEmpty() ? QStringLiteral("ini.evento") : codigo) + QStringLiteral(" | secao=") + secao +
              QStringLiteral(" chave=") + chave;
  if (!detalhe.isEmpty()) r += QLatin1Char(' ') + detalhe;
  return r;
}

void RegistrarFalhaIni(const QString& evento, const QString& humano) {
  // Every exception from logging is swallowed, so callers that promise never to raise stay that
  // way.
  try {
    RegistrarLogSistema(evento.isEmpty() ? QStringLiteral("ini.evento") : evento,
                        humano.isEmpty() ? QStringLiteral("Evento registrado.") : humano);
  } catch (...) {
  }
}

const char* const kMensagemLeituraIni =
    "Não foi possível ler o arquivo de configurações do Ciranduvel. Nada foi alterado.\n"
    "Abra o Ciranduvel novamente.";
const char* const kMensagemLeituraIniRepetir =
    "Não foi possível ler o arquivo de configurações do Ciranduvel. Nada foi alterado.\n"
    "Tente novamente.";

ErroLeituraIni::ErroLeituraIni() : std::runtime_error(kMensagemLeituraIni) {}

TLeituraIni LerIniEstado(const QString& secao, const QString& chave, QString& valor) {
  valor.clear();
  // The path is copied once, so the emptiness check and the file access use the same value.
  const QString arquivo = ArquivoConfig;
  if (arquivo.isEmpty()) {
    RegistrarFalhaIni(MontarEventoIni(QStringLiteral("ini.read_fail"), secao, chave,
                                      QStringLiteral("motivo=arquivoini_vazio")),
                      QString::fromUtf8(kHumanoLeitura));
    return TLeituraIni::Falhou;
  }
  QString falha;
  TLeituraIni estado = TLeituraIni::Ausente;
  {
    std::lock_guard<std::mutex> trava(g_iniLock);
    try {
      // In the SimpleIni constructor, true selects UTF-8, and the two false values turn off
      // multi-keys and multi-line values.
      CSimpleIniA ini(true, false, false);
      CarregarIni(ini, LerArquivo(QFile::encodeName(arquivo)));
      // The nullptr default tells a missing key from an empty value: a stored "Senha=" gives ""
      // and Lido.
      const char* v = ini.GetValue(secao.toUtf8().constData(), chave.toUtf8().constData(), nullptr);
      if (v) {
        valor = QString::fromUtf8(v);
        estado = TLeituraIni::Lido;
      }
    } catch (const std::exception& e) {
      falha = TextoErro(e);
      valor.clear();
      estado = TLeituraIni::Falhou;
    }
  }
  // Logging happens after the lock is released, so the mutex covers only the file work.
  if (!falha.isNull()) {
    RegistrarFalhaIni(MontarEventoIni(QStringLiteral("ini.read_fail"), secao, chave, QStringLiteral("erro=") + falha),
                      QString::fromUtf8(kHumanoLeitura));
  }
  return estado;
}

QString LerIni(const QString& secao, const QString& chave, const QString& padrao) {
  QString valor;
  // Both Ausente and Falhou fall back to padrao here.
  return LerIniEstado(secao, chave, valor) == TLeituraIni::Lido ? valor : padrao;
}

QString LerIniObrigatorio(const QString& secao, const QString& chave) {
  QString valor;
  // An absent key is not an error: it returns an empty string.
  if (LerIniEstado(secao, chave, valor) == TLeituraIni::Falhou) throw ErroLeituraIni();
  return valor;
}

bool GravarIni(const QString& secao, const QString& chave, const QString& valor) {
  const QString arquivo = ArquivoConfig;
  if (arquivo.isEmpty()) {
    RegistrarFalhaIni(MontarEventoIni(QStringLiteral("ini.write_fail"), secao, chave,
                                      QStringLiteral("motivo=arquivoini_vazio")),
                      QString::fromUtf8(kHumanoEscritaVazio));
    return false;
  }
  QString falha;
  {
    std::lock_guard<std::mutex> trava(g_iniLock);
    try {
      // The check runs before the file is read, so a refused value never touches the file; it is
      // caught and logged like any other failure.
      ExigirTextoSeguro(secao, chave, valor);
      const QByteArray caminho = QFile::encodeName(arquivo);
      CSimpleIniA ini(true, false, false);
      // Lines are written as "key=value", with no spaces around '='.
      ini.SetSpaces(false);
      // Reading, changing and saving all happen under one lock, so concurrent GravarIni calls in
      // this process cannot drop each other's keys.
      CarregarIni(ini, LerArquivo(caminho));
      if (ini.SetValue(secao.toUtf8().constData(), chave.toUtf8().constData(), valor.toUtf8().constData()) < 0)
        throw std::runtime_error("Falha ao alterar o valor");
      std::string saida;
      // The false argument saves without a UTF-8 signature (BOM).
      if (ini.Save(saida, false) < 0) throw std::runtime_error("Falha ao montar o arquivo");
      GravarArquivoConfiguracao(caminho, saida);
    } catch (const std::exception& e) {
      falha = TextoErro(e);
    }
  }
  if (!falha.isNull()) {
    RegistrarFalhaIni(MontarEventoIni(QStringLiteral("ini.write_fail"), secao, chave, QStringLiteral("erro=") + falha),
                      QString::fromUtf8(kHumanoEscritaErro));
    return false;
  }
  return true;
}

void FalharLeituraIni(int n) {
  // The counter is reset before the target is set, so n counts from this call.
  g_leituras = 0;
  g_falharLeitura = n > 0 ? n : 0;
}
int LeiturasIni() { return g_leituras; }
void FalharGravacaoIni(int n) {
  g_gravacoes = 0;
  g_falharGravacao = n > 0 ? n : 0;
}
int GravacoesIni() { return g_gravacoes; }

void GravarArquivoIni(const QString& caminho, const QString& secao, const TChavesIni& chaves) {
  // This builds a fresh INI and never reads the old file, so the previous content is replaced, not
  // merged; exceptions go to the caller, and the lock_guard still releases the mutex.
  std::lock_guard<std::mutex> trava(g_iniLock);
  CSimpleIniA ini(true, false, false);
  ini.SetSpaces(false);
  const std::string s = secao.toStdString();
  for (const auto& [chave, valor] : chaves) {
    ExigirTextoSeguro(secao, chave, valor);
    if (ini.SetValue(s.c_str(), chave.toUtf8().constData(), valor.toUtf8().constData()) < 0)
      throw std::runtime_error("Falha ao alterar o valor");
  }
  std::string saida;
  if (ini.Save(saida, false) < 0) throw std::runtime_error("Falha ao montar o arquivo");
  GravarArquivoConfiguracao(QFile::encodeName(caminho), saida);
}

QString LerValorArquivoIni(const QString& caminho, const QString& secao, const QString& chave,
                           const QString& padrao) {
  std::lock_guard<std::mutex> trava(g_iniLock);
  CSimpleIniA ini(true, false, false);
  // A missing file gives padrao, but unlike LerIni, an unreadable or unparsable file raises.
  CarregarIni(ini, LerArquivo(QFile::encodeName(caminho)));
  const char* v = ini.GetValue(secao.toUtf8().constData(), chave.toUtf8().constData(), nullptr);
  return v ? QString::fromUtf8(v) : padrao;
}
