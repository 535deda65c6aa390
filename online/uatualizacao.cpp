/*
 * Asks the web service whether a newer version exists and keeps the answer. ConsultarAtualizacao
 * builds the check path and hands it to ConsultarCaminhoAtualizacao, which fetches it through
 * ApiGet. LerRespostaAtualizacao then parses the JSON reply, rejects any text not of its expected
 * form, and sets Disponivel and Obrigatoria from the server's flags combined with a local version
 * comparison. The result can be written to, cleared from or read back from settings section
 * kSecao, and ExecutarInstalacao copies it into the installer's record.
 */
#include "online/uatualizacao.h"

#include <QStringList>
#include <QUrl>
#include <cstring>
#include <string>

#include "core/uini.h"
#include "online/ubridge.h"
#include "online/ubridgelog.h"
#include "online/uhttp.h"

namespace {

const QString kSecao = QStringLiteral("Atualizacao");

// Every separator becomes '.', and empty parts are dropped, so "1.2-3" gives ["1","2","3"] and
// "1..2" gives ["1","2"].
QStringList PartesVersao(QString v) {
  v.replace(QLatin1Char('-'), QLatin1Char('.'));
  v.replace(QLatin1Char('_'), QLatin1Char('.'));
  v.replace(QLatin1Char(','), QLatin1Char('.'));
  return v.split(QLatin1Char('.'), Qt::SkipEmptyParts);
}

// A missing or non-integer part reads as 0, so "1.2" equals "1.2.0", and the part "2b" reads as 0.
qint64 ValorParte(const QStringList& partes, qsizetype i) {
  if (i >= partes.size()) return 0;
  bool ok = false;
  const qint64 n = partes.at(i).toLongLong(&ok);
  return ok ? n : 0;
}

// A text member: a JSON string, or the text of a number; anything else reads as empty.
QString TextoMembro(const TJson& j, const char* nome) {
  const auto it = j.find(nome);
  if (it == j.end()) return QString();
  if (it->is_string()) return QString::fromStdString(it->get<std::string>()).trimmed();
  if (it->is_number_integer()) return QString::number(it->get<qint64>());
  if (it->is_number_unsigned()) return QString::number(it->get<quint64>());
  if (it->is_number_float()) return QString::number(it->get<double>());
  return QString();
}

bool BooleanoMembro(const TJson& j, const char* nome) {
  const auto it = j.find(nome);
  return it != j.end() && it->is_boolean() && it->get<bool>();
}

// An empty text passes. Digits always pass, and hex letters pass only when hex is set. Any other
// character must be ASCII and listed in permitidos. The u == 0 test is needed because strchr finds
// the terminating NUL, which would otherwise accept a NUL character.
bool SoCaracteres(const QString& v, qsizetype maximo, const char* permitidos, bool hex) {
  if (v.size() > maximo) return false;
  for (const QChar c : v) {
    const char16_t u = c.unicode();
    const bool digito = u >= '0' && u <= '9';
    const bool letraHex = (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
    if (digito || (hex && letraHex)) continue;
    if (u > 0x7F || !std::strchr(permitidos, static_cast<char>(u)) || u == 0) return false;
  }
  return true;
}

// The name of the first text of the reply that is not of its own form (each may be empty), or
// nullptr. Nothing of another form is ever kept in the settings or shown.
const char* MembroForaDoFormato(const TInfoAtualizacao& info) {
  // Versions: digits and the separators the comparison reads.
  if (!SoCaracteres(info.VersaoNova, 32, ".-_,", false)) return "versao_ultima";
  if (!SoCaracteres(info.VersaoMinima, 32, ".-_,", false)) return "versao_minima";
  // An empty address passes here, and AtualizacaoValida later decides whether an update lacks it.
  if (!info.UrlDownload.isEmpty() && !EnderecoHttps(info.UrlDownload)) return "url_download";
  // Hexadecimal, in groups when the service writes it so.
  if (!SoCaracteres(info.Sha256, 200, " :-", true)) return "sha256";
  // Because the allowed list is empty, only digits pass, up to 12 of them.
  if (!SoCaracteres(info.TamanhoMb, 12, "", false)) return "tamanho_mb";
  return nullptr;
}

// The beginning of a text from outside (the parser's message on the reply), short enough for a line
// of the log and a message.
constexpr int kMaxBytesErroResposta = 300;
// The limit counts UTF-8 bytes, not characters. The ellipsis takes 3 UTF-8 bytes, so Truncar is
// given 297 and the ellipsis fills the rest.
QString TrechoDoErro(const QString& texto) {
  if (texto.toUtf8().size() <= kMaxBytesErroResposta) return texto;
  static const QString kReticencias = QString(QChar(0x2026));
  return Truncar(texto, kMaxBytesErroResposta - static_cast<int>(kReticencias.toUtf8().size())) + kReticencias;
}

}  // namespace

bool EnderecoHttps(const QString& texto) {
  const QString t = texto.trimmed();
  for (const QChar c : t)
    if (c.unicode() < 0x21 || c.unicode() > 0x7E) return false;  // printable ASCII only
  const QUrl url(t, QUrl::StrictMode);
  return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
         !url.host().isEmpty();
}

// Parts are compared as integers from the left. For example, "1.10" against "1.9" compares 1 with
// 1, then 10 with 9, and returns 1; "2.0" against "2" returns 0 because the missing part reads as
// 0.
int CompararVersoes(const QString& a, const QString& b) {
  const QStringList pa = PartesVersao(a), pb = PartesVersao(b);
  const qsizetype n = qMax(pa.size(), pb.size());
  for (qsizetype i = 0; i < n; ++i) {
    const qint64 x = ValorParte(pa, i), y = ValorParte(pb, i);
    if (x < y) return -1;
    if (x > y) return 1;
  }
  return 0;
}

bool AtualizacaoValida(const TInfoAtualizacao& info) {
  // Sha256 may hold the spaces, colons and dashes that the format check allows, and only what
  // SomenteHex keeps of it must be 64 long.
  return !info.VersaoNova.trimmed().isEmpty() && !info.UrlDownload.trimmed().isEmpty() &&
         SomenteHex(info.Sha256).size() == 64;
}

// ObterInstallId writes a new id to the settings when none valid is stored, so building this path
// can write the settings.
QString MontarUrlAtualizacao() {
  return QStringLiteral("/download-manager/check?versao=") + VersaoApp().trimmed() + QStringLiteral("&install_id=") +
         ObterInstallId().trimmed() + QStringLiteral("&machine_hash=") + MachineHashV2().trimmed();
}

bool LerRespostaAtualizacao(const QString& texto, TInfoAtualizacao& info, QString& erro) {
  // The record is reset first, so any failure leaves only VersaoAtual filled.
  info = TInfoAtualizacao();
  info.VersaoAtual = VersaoApp();
  erro.clear();
  if (texto.trimmed().isEmpty()) {
    erro = QStringLiteral("Resposta vazia");
    return false;
  }
  TJson j;
  // LerJson also refuses text nested deeper than kProfundidadeMaxJson.
  if (!LerJson(texto.toStdString(), j, &erro)) {
    // The parser's message quotes the token it stopped on, which may be the whole reply.
    erro = TrechoDoErro(erro);
    return false;
  }
  if (!j.is_object()) {
    erro = QStringLiteral("JSON inválido");
    return false;
  }
  // ok must be the JSON boolean true; a string "true" or the number 1 both count as false.
  if (!BooleanoMembro(j, "ok")) {
    erro = QStringLiteral("Servidor retornou ok=false");
    return false;
  }
  info.VersaoNova = TextoMembro(j, "versao_ultima");
  info.VersaoMinima = TextoMembro(j, "versao_minima");
  info.UrlDownload = TextoMembro(j, "url_download");
  info.Sha256 = TextoMembro(j, "sha256");
  info.TamanhoMb = TextoMembro(j, "tamanho_mb");
  // The record is reset again, so no value read before the bad member reaches the caller.
  if (const char* membro = MembroForaDoFormato(info)) {
    const QString nome = QString::fromLatin1(membro);
    info = TInfoAtualizacao();
    info.VersaoAtual = VersaoApp();
    erro = QStringLiteral("Valor inválido na resposta: ") + nome;
    return false;
  }
  const bool temAtualizacao = BooleanoMembro(j, "tem_atualizacao");
  const bool obrigatoria = BooleanoMembro(j, "obrigatoria");
  info.Disponivel = temAtualizacao;
  info.Obrigatoria = obrigatoria;
  // The comparison can add an update but never remove one. For example, with current "1.2" and new
  // "1.3", CompararVersoes gives -1, so Disponivel is true even when tem_atualizacao is false.
  if (!info.VersaoNova.isEmpty() && !info.VersaoAtual.isEmpty())
    info.Disponivel = CompararVersoes(info.VersaoAtual, info.VersaoNova) < 0 || temAtualizacao;
  if (!info.VersaoMinima.isEmpty() && !info.VersaoAtual.isEmpty())
    info.Obrigatoria = CompararVersoes(info.VersaoAtual, info.VersaoMinima) < 0 || obrigatoria;
  // When no update is available, the record is valid. An incomplete update makes the function
  // fail, yet info keeps the values that were read.
  info.Valida = !info.Disponivel || AtualizacaoValida(info);
  if (info.Valida) return true;
  erro = QStringLiteral("Payload de atualização incompleto");
  return false;
}

bool ConsultarCaminhoAtualizacao(const QString& caminho, TInfoAtualizacao& info, QString& erro) {
  info = TInfoAtualizacao();
  erro.clear();
  int status = -1;
  QString corpo, cabecalhos, textoStatus;
  ApiGet(caminho, status, corpo, cabecalhos, textoStatus);
  // A negative status means there was no reply; ApiGet returns -1 when no site address is set.
  if (status < 0) {
    erro = QStringLiteral("Falha na conexão HTTP");
    return false;
  }
  // A reply outside 2xx is not parsed, and only its code is reported.
  if (status < 200 || status > 299) {
    erro = QStringLiteral("HTTP ") + QString::number(status);
    return false;
  }
  return LerRespostaAtualizacao(corpo, info, erro);
}

bool ConsultarAtualizacao(TInfoAtualizacao& info, QString& erro) {
  return ConsultarCaminhoAtualizacao(MontarUrlAtualizacao(), info, erro);
}

void SalvarEstadoAtualizacao(const TInfoAtualizacao& info) {
  // Flags are stored as "1" or "0", and CarregarEstadoAtualizacao treats only an exact "1" as
  // true.
  auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
  GravarIni(kSecao, QStringLiteral("Disponivel"), flag(info.Disponivel));
  GravarIni(kSecao, QStringLiteral("Obrigatoria"), flag(info.Obrigatoria));
  GravarIni(kSecao, QStringLiteral("VersaoNova"), info.VersaoNova.trimmed());
  GravarIni(kSecao, QStringLiteral("VersaoMinima"), info.VersaoMinima.trimmed());
  GravarIni(kSecao, QStringLiteral("UrlDownload"), info.UrlDownload.trimmed());
  GravarIni(kSecao, QStringLiteral("Sha256"), info.Sha256.trimmed());
  GravarIni(kSecao, QStringLiteral("TamanhoMb"), info.TamanhoMb.trimmed());
}

void LimparEstadoAtualizacao() {
  // The keys are written empty rather than removed, so a later load finds blank values.
  GravarIni(kSecao, QStringLiteral("Disponivel"), QStringLiteral("0"));
  GravarIni(kSecao, QStringLiteral("Obrigatoria"), QStringLiteral("0"));
  for (const char* chave : {"VersaoNova", "VersaoMinima", "UrlDownload", "Sha256", "TamanhoMb"})
    GravarIni(kSecao, QString::fromLatin1(chave), QString());
}

bool CarregarEstadoAtualizacao(TInfoAtualizacao& info) {
  info = TInfoAtualizacao();
  info.VersaoAtual = VersaoApp();
  auto flag = [](const QString& chave) {
    return LerIni(kSecao, chave, QStringLiteral("0")).trimmed() == QLatin1String("1");
  };
  info.Disponivel = flag(QStringLiteral("Disponivel"));
  // When the flag is not set, the function returns false and every text member of info stays
  // empty.
  if (!info.Disponivel) return false;  // the usual case: one read of the settings, not seven
  info.Obrigatoria = flag(QStringLiteral("Obrigatoria"));
  info.VersaoNova = LerIni(kSecao, QStringLiteral("VersaoNova"), QString());
  info.VersaoMinima = LerIni(kSecao, QStringLiteral("VersaoMinima"), QString());
  info.UrlDownload = LerIni(kSecao, QStringLiteral("UrlDownload"), QString());
  info.Sha256 = LerIni(kSecao, QStringLiteral("Sha256"), QString());
  info.TamanhoMb = LerIni(kSecao, QStringLiteral("TamanhoMb"), QString());
  // Stored texts are checked only for completeness here, not against the reply's format rules.
  info.Valida = info.Disponivel && AtualizacaoValida(info);
  return info.Valida;
}

// Only the download data and Obrigatoria are passed on; VersaoMinima, Disponivel and Valida stay
// behind, so the caller decides whether an install is due.
TFimInstalacao ExecutarInstalacao(const TInfoAtualizacao& info, QString& erro) {
  TAtualizacaoInfo a;
  a.VersaoNova = info.VersaoNova;
  a.UrlDownload = info.UrlDownload;
  a.Sha256 = info.Sha256;
  a.TamanhoMb = info.TamanhoMb;
  a.Obrigatoria = info.Obrigatoria;
  return InstalarAtualizacao(a, erro);
}
