#pragma once
// Writing a finished document: the bytes go to a temporary file in the target's folder, which replaces
// the target only once every byte was written. A failure leaves no partial file and keeps an older one.
#include <QByteArray>
#include <QString>
#include <stdexcept>

// A failure of a document step, shown to the user as what failed, the file and the reason.
class ErroDocumento : public std::runtime_error {
 public:
  ErroDocumento(const QString& oQue, const QString& arquivo, const QString& motivo);
  QString Texto() const { return QString::fromUtf8(what()); }
};

// Writes the bytes as the file. Refuses a target that exists and is not a regular file (folder, device,
// FIFO). Raises ErroDocumento on any failure.
void GravarArquivoSeguro(const QString& caminho, const QByteArray& dados);
