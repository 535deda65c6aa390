#pragma once
// Protection of the secrets kept in config.ini, and the secure random generator.
#include <QString>

// Entropy strings of the three protected values.
inline constexpr const char* kEntropiaDBKey = "Lombrifexo|XQ";
inline constexpr const char* kEntropiaSenha = "Quiterbol|Segura";
inline constexpr const char* kEntropiaHMAC = "ZolvinharoTrevoMapa";

// 2n upper-case hexadecimal digits from n secure random bytes; empty for n < 1.
// Raises std::runtime_error("Falha ao gerar bytes seguros (RtlGenRandom).") when the generator fails.
QString GerarHexAleatorio(int n);
// Base64 of the protected text; empty when protection fails.
QString ProtegerTexto(const QString& texto, const QString& entropia, bool maquina = true);
// Plain text; empty when the input is empty or anything fails.
QString DesprotegerTexto(const QString& b64, const QString& entropia);
