/*
 * Builds the pool of start-up phrases from the built-in tips plus the lines of frases_extra.txt in
 * the data folder, and picks one at random, avoiding repeats through keys kept under [Frases]
 * Usadas until every phrase was used. SincronizarFrases refreshes that file from "/frases" on a
 * worker thread, at most once per interval, recorded in LastSync. The file is written before
 * RemoteHash and LastSync, so a failure leaves the last sync as it was and a later start tries
 * again.
 */
#include "online/ufrases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <set>
#include <stdexcept>
#include <unistd.h>

#include "core/ugravararquivo.h"
#include "core/uini.h"
#include "core/ulog.h"
#include "core/upastas.h"
#include "core/urelogio.h"
#include "online/ubridge.h"
#include "online/ubridgelog.h"

namespace {

const QString kSecao = QStringLiteral("Frases");
// Used both to write and to read LastSync, so the two always match.
const char kFormatoSync[] = "yyyy-MM-dd HH:mm:ss";

// One line of text: every line break inside becomes a blank.
QString SemQuebras(QString t) {
  // The Unicode line and paragraph separators are also replaced, so a phrase stays one line in the
  // file.
  for (QChar& c : t)
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x2028) || c == QChar(0x2029))
      c = QLatin1Char(' ');
  return t;
}

// The list's hash is kept in the settings: hexadecimal digits only (or none at all).
bool HashDeFrasesValido(const QString& hash) {
  // At most 128 characters; an empty hash passes and means none was sent.
  if (hash.size() > 128) return false;
  for (const QChar c : hash) {
    const char16_t u = c.unicode();
    if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'))) return false;
  }
  return true;
}

}  // namespace

// Built once, on first call, and shared afterwards.
const QStringList& FrasesEmbutidas() {
  static const QStringList frases{
      QStringLiteral("DICA: antes de iniciar, confira se os cargos estão na ordem correta."),
      QStringLiteral("SUGESTÃO: faça um teste de urna com 2 ou 3 votos para validar a configuração."),
      QStringLiteral("BOAS PRÁTICAS: salve os relatórios em uma pasta fácil de localizar (ex.: Área de Trabalho)."),
      QStringLiteral("TRANSPARÊNCIA: ao final, publique o resultado em local visível."),
      QStringLiteral("ORGANIZAÇÃO: com a Indentificação de Eleitores ativa, visualize os resultados por grupos"),
      QStringLiteral("SEGURANÇA: mantenha o computador da votação dedicado ao processo, sem usos paralelos."),
      QStringLiteral("DICA: use o modo automático para realizar enquentes em eventos"),
      QStringLiteral("DIVULGAÇÃO: quando postar, use #ciranduvel"),
  };
  return frases;
}

QString CortarFrase(const QString& frase) { return Truncar(frase.trimmed(), kMaxBytesFrase); }

// Blank phrases and those starting with "#" are not used.
bool FraseUsavel(const QString& cortada) {
  return !cortada.isEmpty() && !cortada.startsWith(QLatin1Char('#'));
}

// Starts at 5381 and multiplies by 33 adding each UTF-8 byte, in 32 bits; "a" gives 177670, shown
// as "0002b606".
QString ChaveFrase(const QString& frase) {
  quint32 h = 5381;
  for (const char c : frase.trimmed().toUtf8()) h = h * 33u + static_cast<unsigned char>(c);
  return QStringLiteral("%1").arg(h, 8, 16, QLatin1Char('0'));
}

QString PastaDadosFrases() {
  if (PastaDados.isEmpty()) return {};
  QDir().mkpath(PastaDados);  // a failure shows later, when the file is read or written
  return PastaDados;
}

QString ArquivoFrasesExtra() {
  const QString pasta = PastaDadosFrases();
  // The name is appended directly, so the path is right only when PastaDados ends in a separator.
  return pasta.isEmpty() ? QString() : pasta + QStringLiteral("frases_extra.txt");
}

// Duplicates are found by key, so the first copy stays: a file line equal to a built-in tip after
// trimming is dropped.
QStringList MontarFrases() {
  QStringList pool;
  for (const QString& f : FrasesEmbutidas()) pool << CortarFrase(f);
  const QString arquivo = ArquivoFrasesExtra();
  if (!arquivo.isEmpty()) {
    QFile f(arquivo);
    if (f.open(QIODevice::ReadOnly)) {
      // Built-in tips count toward kMaxFrases, so the file supplies only what room is left.
      while (!f.atEnd() && pool.size() < kMaxFrases) {
        const QByteArray linha = f.readLine();
        const QString frase = CortarFrase(QString::fromUtf8(linha));
        if (FraseUsavel(frase)) pool << frase;
      }
    }
  }
  std::set<QString> vistas;
  QStringList unicas;
  for (const QString& f : pool)
    if (vistas.insert(ChaveFrase(f)).second) unicas << f;
  while (unicas.size() > kMaxFrases) unicas.removeLast();
  return unicas;
}

namespace {

// Sorted, without blanks or repeats: "b;a;;b" gives ["a","b"].
QStringList SepararUsadas(const QString& texto) {
  std::set<QString> chaves;
  for (const QString& parte : texto.split(QLatin1Char(';'))) {
    const QString p = parte.trimmed();
    if (!p.isEmpty()) chaves.insert(p);
  }
  return QStringList(chaves.begin(), chaves.end());
}

}  // namespace

QStringList LerUsadas() { return SepararUsadas(LerIni(kSecao, QStringLiteral("Usadas"), QString())); }

void SalvarUsadas(const QStringList& usadas) {
  GravarIni(kSecao, QStringLiteral("Usadas"), usadas.join(QLatin1Char(';')));
}

// When every phrase is used, the cycle restarts: with 3 phrases all used, the list is cleared, any
// one is picked and usadas ends with its key alone.
QString SortearFrase(const QStringList& frases, QStringList& usadas) {
  if (frases.isEmpty()) return {};
  QStringList candidatas;
  for (const QString& f : frases)
    if (!usadas.contains(ChaveFrase(f))) candidatas << f;
  if (candidatas.isEmpty()) {
    usadas.clear();
    candidatas = frases;
  }
  const QString escolhida =
      candidatas.at(static_cast<qsizetype>(QRandomGenerator::global()->bounded(static_cast<quint32>(candidatas.size()))));
  const QString chave = ChaveFrase(escolhida);
  if (!usadas.contains(chave)) {
    usadas << chave;
    // Sorting keeps the saved text the same whatever the drawing order.
    usadas.sort();
  }
  return escolhida;
}

QString EscolherFrase(const QStringList& frases, QStringList& usadas) {
  const QString escolhida = SortearFrase(frases, usadas);
  // Nothing is saved when there was nothing to pick.
  if (!escolhida.isEmpty()) SalvarUsadas(usadas);
  return escolhida;
}

// The save is deferred to the caller and offered only when the settings read did not fail, so a
// failed read never overwrites the stored keys.
TDtm::TFraseInicio FraseDoInicio() {
  TDtm::TFraseInicio r;
  if (ArquivoConfig.isEmpty()) return r;  // the data folder is not known yet: nothing is kept
  QString texto;
  const bool lidas = LerIniEstado(kSecao, QStringLiteral("Usadas"), texto) != TLeituraIni::Falhou;
  QStringList usadas = SepararUsadas(texto);
  r.frase = SortearFrase(MontarFrases(), usadas);
  if (lidas && !r.frase.isEmpty()) r.registrar = [usadas] { SalvarUsadas(usadas); };
  return r;
}

QString ObterFrase() {
  const TDtm::TFraseInicio f = FraseDoInicio();
  if (f.registrar) f.registrar();
  return f.frase;
}

// A missing or unreadable LastSync counts as due; the absolute value makes a LastSync far in the
// future, such as after the clock moved back, count as due too.
bool SincronizacaoVencida() {
  const QString texto = LerIni(kSecao, QStringLiteral("LastSync"), QString()).trimmed();
  if (texto.isEmpty()) return true;
  QDateTime ultima = QDateTime::fromString(texto, QString::fromLatin1(kFormatoSync));
  if (!ultima.isValid()) return true;
  const qint64 segundos = ultima.secsTo(AgoraLocal());
  return qAbs(segundos) >= static_cast<qint64>(kMinutosEntreSincronizacoes) * 60;
}

// All or nothing: ok must be boolean true, an invalid hash clears the whole reply, non-string
// elements are skipped, at most kMaxFrases are kept, and false means no usable phrase.
bool LerRespostaFrases(const QString& corpo, TRespostaFrases& r) {
  r = TRespostaFrases();
  if (corpo.trimmed().isEmpty()) return false;
  TJson j;
  if (!LerJson(corpo.toStdString(), j) || !j.is_object()) return false;
  const auto ok = j.find("ok");
  if (ok == j.end() || !ok->is_boolean() || !ok->get<bool>()) return false;
  const auto frases = j.find("frases");
  if (frases == j.end() || !frases->is_array()) return false;
  const auto hash = j.find("hash");
  if (hash != j.end() && hash->is_string()) r.hash = QString::fromStdString(hash->get<std::string>()).trimmed();
  if (!HashDeFrasesValido(r.hash)) {
    r = TRespostaFrases();
    return false;
  }
  for (const auto& e : *frases) {
    if (r.frases.size() >= kMaxFrases) break;
    if (!e.is_string()) continue;
    const QString f = CortarFrase(SemQuebras(QString::fromStdString(e.get<std::string>())));
    if (FraseUsavel(f)) r.frases << f;
  }
  return !r.frases.isEmpty();
}

// One phrase per line, with breaks replaced, so the file has as many lines as phrases; throws on
// an unknown folder or a failed write.
void GravarFrasesExtra(const QString& arquivo, const QStringList& frases) {
  if (arquivo.isEmpty()) throw std::runtime_error("Pasta de dados desconhecida.");
  QByteArray dados;
  for (const QString& f : frases) dados += SemQuebras(f).toUtf8() + '\n';
  // A file of the data folder: private, whole or not at all, never through a link.
  if (const int e = GravarArquivoInteiroComMotivo(arquivo, dados, kModoArquivoPrivado); e != 0)
    throw std::runtime_error(MotivoFalhaArquivo(e).toStdString());
}

void SincronizarFrases() {
  try {
    if (!SincronizacaoVencida()) return;
    if (!ServidorDisponivel()) return;
    int status = -1;
    QString corpo, cab, texto;
    if (!ApiGet(QStringLiteral("/frases"), status, corpo, cab, texto) || status < 200 || status > 299) return;
    TRespostaFrases r;
    if (!LerRespostaFrases(corpo, r)) return;  // nothing written: the next start tries again
    const QString agora = AgoraLocal().toString(QString::fromLatin1(kFormatoSync));
    const QString guardado = LerIni(kSecao, QStringLiteral("RemoteHash"), QString()).trimmed();
    // Same hash, compared case-insensitively: only LastSync is updated and the file stays; an
    // empty hash always rewrites it.
    if (!r.hash.isEmpty() && r.hash.compare(guardado, Qt::CaseInsensitive) == 0) {
      GravarIni(kSecao, QStringLiteral("LastSync"), agora);
      return;
    }
    // A throw here leaves RemoteHash and LastSync unchanged, so the next start retries.
    GravarFrasesExtra(ArquivoFrasesExtra(), r.frases);
    if (!r.hash.isEmpty()) GravarIni(kSecao, QStringLiteral("RemoteHash"), r.hash);
    GravarIni(kSecao, QStringLiteral("LastSync"), agora);
  } catch (...) {
    try {
      RegistrarLogSistema(QStringLiteral("frases.sync_fail"), QStringLiteral("Falha ao sincronizar frases."));
    } catch (...) {
    }
  }
}

// ---- The thread ---------------------------------------------------------------------------------------

TSincronizacaoFrases::~TSincronizacaoFrases() {
  Cancelar();
  Aguardar();
}

// Starts at most once per object: a second call returns false even after the worker ended.
bool TSincronizacaoFrases::Iniciar() {
  if (iniciado_ || UrlSite().isEmpty()) return false;
  iniciado_ = true;
  cancelamento_.Rearmar();
  worker_ = std::thread([this] {
    TCancelamentoNoEscopo escopo(&cancelamento_);
    SincronizarFrases();
  });
  return true;
}

void TSincronizacaoFrases::Aguardar() {
  // The join is skipped when called from the worker itself, which could not join its own thread.
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

void TSincronizacaoFrases::Cancelar() { cancelamento_.Cancelar(); }
