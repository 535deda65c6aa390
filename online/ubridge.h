#pragma once
// Who is talking to the maker's web service (installation id, machine hashes and fingerprint), the
// address of an API path, the GET and POST every request goes through, and the common reply record.
// Nothing is cached: the identity and the machine facts are computed afresh at every use.
#include <QString>
#include <nlohmann/json.hpp>

using TJson = nlohmann::ordered_json;  // members keep the order they were put in

QString VersaoApp();
// The maker's web site (an https origin without a trailing "/"); empty = every online feature off.
QString UrlSite();
// UrlSite + "/wp-json/ciranduvel/v1" + path (a "/" put in front of a path without one).
QString ApiUrl(const QString& caminho);

// Installation id of [Bridge] InstallId, created and stored when missing or not valid.
QString ObterInstallId();
bool InstallIdValido(const QString& id);
QString InstallIdDerivado();

// Machine facts, each trimmed, with its default text when unknown.
struct TFatosMaquina {
  QString nomeComputador;  // "nocomputer"
  QString nomeUsuario;     // "nouser"
  QString serialVolume;    // 8 upper-case hexadecimal digits, "00000000"
  QString machineGuid;     // "nomachineguid"
  QString macPrimario;     // 12 lower-case hexadecimal digits, "nomac"
};
TFatosMaquina FatosMaquina();

QString TextoMachineHashV2(const TFatosMaquina& f);
QString TextoMachineHashLegacy(const TFatosMaquina& f);
QString TextoInstallIdDerivado(const TFatosMaquina& f);
QString MachineHashV2();      // 64 lower-case hexadecimal digits; empty (and a log line) on failure
QString MachineHashLegacy();
TJson MachineFingerprint();   // versao, machine_hash, machine_hash_legacy, componentes
QString MachineFingerprintJson();

// Puts install_id, machine_hash, machine_hash_legacy (in place when present) and a fresh
// machine_fingerprint (always at the end) into the object. Nothing for a value that is not an object.
void AdicionarIdentidade(TJson& obj);

// Writes JSON text; bad UTF-8 in a text is replaced, never thrown.
std::string EscreverJson(const TJson& j);
// Deepest nesting of arrays and objects a reply may have (the outermost value counts 1); no reply of
// the service comes near it, and a deeper text is refused before it is parsed.
inline constexpr int kProfundidadeMaxJson = 64;
// True when the arrays and objects of the text (brackets outside strings) nest deeper than
// kProfundidadeMaxJson. Exact for valid JSON; on other text the parser fails anyway.
bool JsonProfundoDemais(const std::string& texto);
// Parses JSON text; false on any parser error and on a text nested deeper than kProfundidadeMaxJson
// (erro, when given, says which).
bool LerJson(const std::string& texto, TJson& j, QString* erro = nullptr);

// is_test := 0 in an object; any other text comes back unchanged.
QString MarcarIsTest(const QString& json);

// GET / POST of an API path; no request at all while UrlSite is empty (false, status -1).
bool ApiGet(const QString& caminho, int& status, QString& corpo, QString& cabecalhos, QString& textoStatus);
bool ApiPost(const QString& caminho, const QString& json, int& status, QString& corpo, QString& cabecalhos,
             QString& textoStatus);
bool Ping(int& status, QString& corpo, QString& cabecalhos, QString& textoStatus);
// Online, a site set and "/ping" answering 2xx.
bool ServidorDisponivel();

struct TBridgeResponse {
  bool ok = false;
  bool retry = true;
  QString code;
  QString message;
  QString status;
};
// True when the body is a JSON object (read into r); r holds its defaults otherwise.
bool LerRespostaBridge(const QString& corpo, TBridgeResponse& r);

// Tests: the site in place of the build setting (nullptr = the build setting again), and the
// machine facts in place of the real ones.
void DefinirUrlSiteNoTeste(const QString* site);
bool UrlSiteDefinidaNoTeste();  // true while a site set by DefinirUrlSiteNoTeste stands in
void DefinirFatosMaquinaNoTeste(const TFatosMaquina* fatos);
