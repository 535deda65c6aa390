/*
 * Records usage events in the log_bridge table and supplies the machine facts and labels their
 * payloads carry. Each event name is looked up in a fixed catalogue that gives its origin, type
 * and required fields. BridgeLog_Registrar builds a base payload of identity, app and machine
 * facts, merges the caller's fields over it, checks the required fields and the size, and signs
 * the text with an HMAC keyed by a locally protected secret. It then inserts a pending row, inside
 * a savepoint when a transaction is open. The remaining functions turn numeric settings and
 * machine measures into stored labels and read stored date-time texts back; the os-release path,
 * guarded by a mutex, is the only shared state.
 */
#include "online/ubridgelog.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QUuid>
#include <mutex>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include "core/ucript.h"
#include "core/udat.h"
#include "core/uini.h"
#include "core/ulog.h"
#include "core/urelogio.h"
#include "online/uhttp.h"

namespace {

// One catalogue row: event name, origin text, event type and the field names a payload must
// contain.
struct TLinhaCatalogo {
  const char* nome;
  const char* origem;
  const char* tipo;
  std::initializer_list<const char*> campos;
};

#define CV_CAMPOS_VOTACAO                                                                                    \
  "id_votacao", "titulo", "cor", "status", "modo_tela", "identifica_eleitor", "dispositivo_votacao",          \
      "dispositivo_controle", "automatico", "monitor", "modo_voz", "tela", "usarlink", "duracao_votacao",     \
      "data_inicio_real", "data_fim_real", "qtde_cargos", "qtde_concorrentes", "qtde_eleitores", "qtde_grupos"

// Names are matched exactly, and a name missing from this table is never recorded.
const TLinhaCatalogo kCatalogo[] = {
    {"instalacao_realizada", "umain/usys", "unitario",
     {"id_instalacao", "versao_app", "sistema_operacional", "memoria_faixa", "resolucao_faixa", "dpi_faixa",
      "is_test"}},
    {"sessao_iniciada", "umain/usys", "unitario", {"id_instalacao", "versao_app", "is_test"}},
    {"votacao_encerrada", "votacao", "unitario",
     {CV_CAMPOS_VOTACAO, "qtde_votos_total", "qtde_votos_validos", "qtde_votos_branco", "qtde_votos_nulo", "cargos",
      "concorrentes", "concorrentes_por_cargo", "sucesso", "is_test"}},
    {"votacao_teste", "votacao", "unitario",
     {CV_CAMPOS_VOTACAO, "cargos", "concorrentes", "concorrentes_por_cargo", "sucesso", "is_test"}},
    {"votacao_criada", "votacao", "unitario", {"id_votacao", "titulo", "cor", "is_test"}},
    {"votacao_excluida", "votacao", "unitario", {"id_votacao", "titulo", "qtde_votos_total", "is_test"}},
    {"sessao_encerrada", "umain/usys", "agregado",
     {"tempo_aberto_seg", "qtde_votacoes_tocadas", "links", "qtde_erros_criticos", "is_test"}},
    {"importacao_csv", "eleitor_csv", "unitario",
     {"id_votacao", "separador", "qtde_lidas", "qtde_validas", "qtde_invalidas", "qtde_duplicadas", "sucesso",
      "motivo", "is_test"}},
    {"link_aberto", "umain", "unitario", {"link", "is_test"}},
    {"artefato_gerado", "impressao/relatorios", "unitario",
     {"id_votacao", "tipo_artefato", "sucesso", "modo_votacao", "is_test"}},
    {"erro_critico", "usys/uvisual/umain", "unitario", {"codigo_msg", "unidade", "fase", "id_votacao", "is_test"}},
};

// Guards g_osRelease, the os-release path a test may set; while it is empty, the system file is
// read.
std::mutex g_osLock;
QString g_osRelease;

std::string S(const QString& t) { return t.toStdString(); }

// Failures of the system log are swallowed, so logging never makes the caller throw.
void Log(const char* codigo, const QString& texto) {
  try {
    RegistrarLogSistema(QString::fromLatin1(codigo), texto);
  } catch (...) {
  }
}

const char kTabelaAusente[] = "Tabela log_bridge ausente. Rodar migração/UPDATE do banco.";

// Linear search of value/label pairs; a value outside the table, such as StatusVotacaoTexto(5),
// gives "desconhecido".
QString Palavra(qint64 v, std::initializer_list<std::pair<qint64, const char*>> tabela) {
  for (const auto& [valor, texto] : tabela)
    if (valor == v) return QString::fromLatin1(texto);
  return QStringLiteral("desconhecido");
}

}  // namespace

// evento is cleared first, so a name that is not found leaves it empty.
bool BridgeLog_Catalogo(const QString& nome, TEventoCatalogo& evento) {
  evento = TEventoCatalogo();
  for (const auto& l : kCatalogo) {
    if (nome == QLatin1String(l.nome)) {
      evento.origem = QString::fromLatin1(l.origem);
      evento.tipoEvento = QString::fromLatin1(l.tipo);
      for (const char* c : l.campos) evento.obrigatorios << QString::fromLatin1(c);
      return true;
    }
  }
  return false;
}

// A payload that is not an object lacks every field, and empty names are skipped; faltando lists
// the missing names joined with ", ", for example "cor, is_test".
bool BridgeLog_CamposFaltando(const QStringList& obrigatorios, const TJson& payload, QString& faltando) {
  QStringList falta;
  for (const QString& c : obrigatorios) {
    if (c.isEmpty()) continue;
    if (!payload.is_object() || !payload.contains(S(c))) falta << c;
  }
  faltando = falta.join(QStringLiteral(", "));
  return falta.isEmpty();
}

// Identity comes first in the ordered object, then the app and machine facts; caller fields merged
// later replace any of these values, is_test included.
TJson BridgeLog_PayloadBase() {
  TJson j = TJson::object();
  AdicionarIdentidade(j);
  j["id_instalacao"] = S(ObterInstallId());
  j["versao_app"] = S(VersaoApp());
  j["is_test"] = 0;
  j["sistema_operacional"] = S(SistemaOperacionalTexto());
  j["memoria_faixa"] = S(MemoriaFaixa());
  j["resolucao_faixa"] = S(ResolucaoFaixa());
  j["dpi_faixa"] = S(DpiFaixa());
  j["event_id"] = S(NovoEventId());
  j["ts_local"] = S(AgoraLocal().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")));
  j["ts_utc"] = S(AgoraUtcIso());
  return j;
}

// Each caller key is erased and then added again, so it moves to the end of the ordered object
// with its new value: payload {a,b,c} merged with {b} becomes {a,c,b}. Empty keys are skipped.
void MesclarJson(TJson& payload, const TJson& campos) {
  if (!payload.is_object() || !campos.is_object()) return;
  for (auto it = campos.begin(); it != campos.end(); ++it) {
    if (it.key().empty()) continue;
    payload.erase(it.key());
    payload[it.key()] = it.value();
  }
}

// Reads the protected secret from the ini file and unprotects it; only when nothing is stored is a
// new one generated, protected, stored and logged. The decoded hex must give at least 16 bytes, or
// false with an empty secret.
bool BridgeLog_Segredo(QByteArray& segredo) {
  segredo.clear();
  try {
    const QString chave = QStringLiteral("BridgeLog_HMACSecretProtected");
    const QString entropia = QString::fromLatin1(kEntropiaHMAC);
    QString guardado;
    // A failed read is not "no secret": a new one would replace the stored one.
    if (LerIniEstado(QStringLiteral("Seguranca"), chave, guardado) == TLeituraIni::Falhou) return false;
    guardado = guardado.trimmed();
    QString hex;
    if (!guardado.isEmpty()) {
      hex = DesprotegerTexto(guardado, entropia);
      if (hex.isEmpty()) return false;  // final: a stored secret is never replaced
    } else {
      hex = GerarHexAleatorio(32);
      const QString protegido = ProtegerTexto(hex, entropia, true);
      if (protegido.isEmpty() || !GravarIni(QStringLiteral("Seguranca"), chave, protegido)) return false;
      Log("bridgelog.secret_created", QStringLiteral("Segredo local do BridgeLog criado."));
    }
    QByteArray bytes;
    if (!HexParaBytes(hex, bytes) || bytes.size() < 16) return false;
    segredo = bytes;
    return true;
  } catch (const std::exception& e) {
    Log("bridgelog.secret_fail",
        QStringLiteral("Falha ao preparar segurança local: ") + NormalizarTextoLog(QString::fromUtf8(e.what())));
    segredo.clear();
    return false;
  }
}

// Order: catalogue lookup, base payload, merge, id_votacao added only when the caller gave none,
// required-field check, size limit against the serialized text, signature, insert. Every refusal
// is logged and returns false without touching the table.
bool BridgeLog_Registrar(TQuery* query, TTransacao* trans, const QString& nome, const TJson* campos,
                         qint64 idVotacao) {
  if (!query || !trans) return false;
  TEventoCatalogo ev;
  if (!BridgeLog_Catalogo(nome, ev)) {
    Log("bridgelog.evento_ignorado", QStringLiteral("Evento ignorado: ") + NormalizarTextoLog(nome));
    return false;
  }
  TJson payload = BridgeLog_PayloadBase();
  if (campos && campos->is_object()) MesclarJson(payload, *campos);
  if (idVotacao >= 1 && !payload.contains("id_votacao")) payload["id_votacao"] = idVotacao;
  QString faltando;
  if (!BridgeLog_CamposFaltando(ev.obrigatorios, payload, faltando)) {
    Log("bridgelog.payload_incompleto",
        QStringLiteral("Evento \"") + nome + QStringLiteral("\" incompleto. Faltando: ") + faltando);
    return false;
  }
  const std::string texto = EscreverJson(payload);
  if (texto.size() > static_cast<size_t>(kMaxPayloadBridgeLog)) {
    Log("bridgelog.payload_excedeu_limite",
        QStringLiteral("Evento \"") + nome + QStringLiteral("\" excedeu o limite de payload do Bridge Log."));
    return false;
  }
  const QByteArray bytes = QByteArray::fromStdString(texto);
  QString assinatura;
  QByteArray segredo;
  // When no secret can be had or the HMAC fails, the row is still inserted, with an empty
  // signature.
  if (BridgeLog_Segredo(segredo) && !HmacSha256Hex(segredo, bytes, assinatura)) assinatura.clear();

  TConexao* c = trans->Database();
  // A savepoint is used only inside an active transaction, so that a failed insert rolls back
  // alone and leaves the caller's earlier work in that transaction in place.
  const bool dentro = trans->Active();
  bool pontoAberto = false;
  try {
    if (!c || !c->Connected()) throw ErroBanco("banco de dados não conectado");
    if (dentro) {
      c->ExecuteDirect(QStringLiteral("SAVEPOINT cv_bridge"));
      pontoAberto = true;
    }
    query->Close();
    query->SetSQL(QStringLiteral(
        "INSERT INTO log_bridge (data_hora, nome_evento, tipo_evento, origem, id_votacao, payload_json, "
        "assinatura_hmac, enviado, status_envio, tentativas) "
        "VALUES (:dh, :ne, :te, :og, :idv, :pj, :ah, 0, :st, 0)"));
    query->Params({{QStringLiteral("dh"), AgoraLocal().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                   {QStringLiteral("ne"), NormalizarTextoLog(nome)},
                   {QStringLiteral("te"), NormalizarTextoLog(ev.tipoEvento)},
                   {QStringLiteral("og"), NormalizarTextoLog(ev.origem)},
                   {QStringLiteral("idv"), idVotacao >= 1 ? QVariant(idVotacao) : QVariant()},
                   {QStringLiteral("pj"), QString::fromUtf8(bytes)},
                   {QStringLiteral("ah"), assinatura},
                   {QStringLiteral("st"), QStringLiteral("pendente")}});
    query->ExecSQL();
    if (pontoAberto) {
      c->ExecuteDirect(QStringLiteral("RELEASE cv_bridge"));
      pontoAberto = false;
    }
    return true;
  } catch (const std::exception& e) {
    // Rollback errors are swallowed, so the original error is the one logged.
    query->Close();
    if (pontoAberto) {
      try {
        c->ExecuteDirect(QStringLiteral("ROLLBACK TO cv_bridge"));
        c->ExecuteDirect(QStringLiteral("RELEASE cv_bridge"));
      } catch (const std::exception&) {
      }
    }
    // A missing table gets its own log code and message, separate from other insert failures.
    if (ErroTabelaAusente(e)) Log("bridgelog.schema_missing", QString::fromUtf8(kTabelaAusente));
    else
      Log("bridgelog.db_insert_fail",
          QStringLiteral("Falha ao registrar evento: ") + NormalizarTextoLog(QString::fromUtf8(e.what())));
    return false;
  }
}

// CR and LF become spaces, so each logged text stays on one line.
QString NormalizarTextoLog(const QString& texto) {
  QString t = texto;
  t.replace(QLatin1Char('\r'), QLatin1Char(' '));
  t.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return t.trimmed();
}

// Cuts the UTF-8 form at maxBytes and then steps back over continuation bytes (10xxxxxx), so no
// character is split: "aé" is 61 C3 A9, and with maxBytes 2 the byte at 2 is A9, n drops to 1 and
// the result is "a".
QString Truncar(const QString& texto, int maxBytes) {
  const QByteArray b = texto.toUtf8();
  if (b.size() <= maxBytes) return texto;
  if (maxBytes <= 0) return QString();
  qsizetype n = maxBytes;
  while (n > 0 && (static_cast<unsigned char>(b.at(n)) & 0xC0) == 0x80) --n;
  return QString::fromUtf8(b.left(n));
}

// A lower-case text match: "no such table", or "table", "log_bridge" and "exist" together, or
// "log_bridge" with "missing".
bool ErroTabelaAusente(const QString& mensagem) {
  const QString m = mensagem.toLower();
  return m.contains(QLatin1String("no such table")) ||
         (m.contains(QLatin1String("table")) && m.contains(QLatin1String("log_bridge")) &&
          m.contains(QLatin1String("exist"))) ||
         (m.contains(QLatin1String("log_bridge")) && m.contains(QLatin1String("missing")));
}

bool ErroTabelaAusente(const std::exception& erro) { return ErroTabelaAusente(QString::fromUtf8(erro.what())); }

// dd/MM/yyyy, plus HH:mm:ss unless the time is exactly 00:00:00.000, so a midnight timestamp
// prints like a plain date; an invalid value gives an empty text.
QString DataHoraPadrao(const QDateTime& dt) {
  if (!dt.isValid()) return QString();
  const QDate d = dt.date();
  const QTime t = dt.time();
  const QString data = QString::asprintf("%02d/%02d/%04d", d.day(), d.month(), d.year());
  if (t == QTime(0, 0)) return data;
  return data + QString::asprintf(" %02d:%02d:%02d", t.hour(), t.minute(), t.second());
}

namespace {

// "yyyy-MM-dd HH:mm:ss" (or with a "T"), the form the program stores, read without the general parser.
bool LerFormaGravada(const QString& t, QDateTime& dt) {
  // Fixed 19-character form: '-' at 4 and 7, a space or 'T' at 10, ':' at 13 and 16, and digits
  // everywhere else. QDate and QTime validity then reject values such as month 13 or hour 25.
  if (t.size() != 19) return false;
  auto dig = [&t](int i, int n, int& v) {
    v = 0;
    for (int k = i; k < i + n; ++k) {
      const char16_t c = t.at(k).unicode();
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    return true;
  };
  const char16_t sep = t.at(10).unicode();
  if (t.at(4) != QLatin1Char('-') || t.at(7) != QLatin1Char('-') || (sep != ' ' && sep != 'T') ||
      t.at(13) != QLatin1Char(':') || t.at(16) != QLatin1Char(':'))
    return false;
  int a, m, d, h, mi, s;
  if (!dig(0, 4, a) || !dig(5, 2, m) || !dig(8, 2, d) || !dig(11, 2, h) || !dig(14, 2, mi) || !dig(17, 2, s))
    return false;
  const QDate data(a, m, d);
  const QTime hora(h, mi, s);
  if (!data.isValid() || !hora.isValid()) return false;
  dt = QDateTime(data, hora);
  return true;
}

}  // namespace

// After trimming, the fast form is tried, then each listed format in order, and the first valid
// result wins; an invalid QDateTime means none matched.
QDateTime LerDataHoraGravada(const QString& texto) {
  const QString t = texto.trimmed();
  QDateTime rapido;
  if (LerFormaGravada(t, rapido)) return rapido;
  static const char* const kFormatos[] = {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm", "yyyy-MM-dd",
                                          "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"};
  for (const char* f : kFormatos) {
    const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
    if (dt.isValid()) return dt;
  }
  return QDateTime();
}

void DefinirOsReleaseNoTeste(const QString& caminho) {
  std::lock_guard<std::mutex> t(g_osLock);
  g_osRelease = caminho;
}

// Reads at most 64 KiB; the last PRETTY_NAME line wins and one pair of matching quotes is removed.
// "Linux" stands in when none is found, and the kernel release is appended whenever uname gives
// one: PRETTY_NAME="X" gives "X (Kernel <release>)".
QString SistemaOperacionalTexto() {
  QString arquivo;
  {
    std::lock_guard<std::mutex> t(g_osLock);
    arquivo = g_osRelease.isEmpty() ? QStringLiteral("/etc/os-release") : g_osRelease;
  }
  QString nome;
  QFile f(arquivo);
  if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
    const QList<QByteArray> linhas = f.read(65536).split('\n');
    for (const QByteArray& bruta : linhas) {
      const QByteArray l = bruta.trimmed();
      if (!l.startsWith("PRETTY_NAME=")) continue;
      QByteArray v = l.mid(12).trimmed();
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.mid(1, v.size() - 2);
      nome = QString::fromUtf8(v).trimmed();
    }
  }
  utsname u{};
  const bool temKernel = uname(&u) == 0 && u.release[0] != 0;
  if (nome.isEmpty()) nome = QStringLiteral("Linux");
  if (temKernel) nome += QStringLiteral(" (Kernel ") + QString::fromLocal8Bit(u.release) + QLatin1Char(')');
  return nome;
}

// Lower bounds are inclusive: exactly 4 GiB gives "4-7GB", and 6 GiB gives "4-7GB" too.
QString FaixaDeMemoria(quint64 bytes) {
  const quint64 gib = 1024ull * 1024ull * 1024ull;
  if (bytes < 4 * gib) return QStringLiteral("0-3GB");
  if (bytes < 8 * gib) return QStringLiteral("4-7GB");
  if (bytes < 16 * gib) return QStringLiteral("8-15GB");
  if (bytes < 32 * gib) return QStringLiteral("16-31GB");
  return QStringLiteral("32GB+");
}

QString MemoriaFaixa() {
  struct sysinfo s {};
  if (sysinfo(&s) != 0) return QStringLiteral("desconhecida");
  // A mem_unit of 0 is treated as 1.
  return FaixaDeMemoria(static_cast<quint64>(s.totalram) * static_cast<quint64>(s.mem_unit ? s.mem_unit : 1));
}

// Checks run in order, each needing both sides within the bound: 1440x900 gives "<=1600x900",
// 1280x1024 fails the first two checks and gives "<=1920x1080", and 1920x1200 gives ">1920x1080".
QString FaixaDeResolucao(int largura, int altura) {
  if (largura <= 1366 && altura <= 768) return QStringLiteral("<=1366x768");
  if (largura <= 1600 && altura <= 900) return QStringLiteral("<=1600x900");
  if (largura > 1920 || altura > 1080) return QStringLiteral(">1920x1080");
  return QStringLiteral("<=1920x1080");
}

QString ResolucaoFaixa() {
  const QScreen* tela = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                                       : nullptr;
  if (!tela) return FaixaDeResolucao(0, 0);
  // Physical pixels: the logical size times the device pixel ratio. Without a GUI application or a
  // screen, 0x0 falls in the smallest band.
  const QSize s = tela->size() * tela->devicePixelRatio();
  return FaixaDeResolucao(s.width(), s.height());
}

// Bands of 24 dpi above 96, labelled as scale percentages: 110 gives "125%", 96 or less gives
// "100%".
QString FaixaDeDpi(double dpi) {
  if (dpi <= 96) return QStringLiteral("100%");
  if (dpi <= 120) return QStringLiteral("125%");
  if (dpi <= 144) return QStringLiteral("150%");
  if (dpi <= 168) return QStringLiteral("175%");
  return QStringLiteral("200%+");
}

QString DpiFaixa() {
  const QScreen* tela = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                                       : nullptr;
  if (!tela) return FaixaDeDpi(96);
  return FaixaDeDpi(tela->logicalDotsPerInch() * tela->devicePixelRatio());
}

// Upper-case UUID without braces, one per payload.
QString NovoEventId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

// UTC to the second with a "Z" suffix; there is no fractional part.
QString AgoraUtcIso() { return AgoraUtc().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + QLatin1Char('Z'); }

QString StatusVotacaoTexto(qint64 v) { return Palavra(v, {{0, "configuracao"}, {1, "votando"}, {2, "realizada"}}); }
QString ModoTelaTexto(qint64 v) { return Palavra(v, {{0, "classica"}, {1, "painel"}, {2, "acessivel"}}); }
QString AtivadoTexto(qint64 v) { return Palavra(v, {{0, "desativado"}, {1, "ativado"}}); }
QString MonitorTexto(qint64 v) { return Palavra(v, {{0, "um_monitor"}, {1, "dois_monitores"}}); }
QString DispositivoVotacaoTexto(qint64 v) {
  return Palavra(v, {{0, "mouse"}, {1, "teclado"}, {2, "teclado_numerico"}});
}
QString DispositivoControleTexto(qint64 v) {
  return Palavra(v, {{0, "teclado"}, {1, "teclado_numerico"}, {2, "mouse"}});
}
// Only 1 has a label; any other value gives "desconhecido".
QString TelaTexto(qint64 v) { return Palavra(v, {{1, "interface"}}); }
