// The preparation checklist: a fixed list of tasks, each with an empty box to tick.
#include "documents/udoc_doc_02_checklist.h"

#include <algorithm>

#include "documents/ucomponentesrelatorio.h"
#include "documents/ugeradores.h"
#include "documents/uimpressaociranduvel.h"
#include "documents/upaginamoldurada.h"

namespace {

const char* const kItens[] = {
    "Local de votação reservado, organizado e com circulação segura (entrada e saída).",
    "Mesa(s) e cadeira(s) posicionadas para atendimento, com canetas disponíveis.",
    "Cabine/privacidade garantida para o eleitor votar sem interferência.",
    "Sinalização visível: “Votação em andamento”, orientação de fila e prioridade, se aplicável.",
    "Plano de acessibilidade: assento preferencial, apoio para leitura, orientação e fluxo simples.",
    "Computador da urna ligado e testado (mouse/teclado/dispositivo numérico conforme configuração).",
    "Impressora conectada (se usada), com papel suficiente e teste de impressão realizado.",
    "Energia garantida: tomada exclusiva ou filtro de linha, e alternativa em caso de queda (no-break, se houver).",
    "Relógio/data do computador conferidos.",
    "Votação correta selecionada no Ciranduvel (título e instituição conferidos).",
    "Status da votação conferido (em configuração antes de iniciar; e “votando” somente no momento certo).",
    "Quantidade de cargos e concorrentes conferida com a comissão organizadora.",
    "Regras de voto por cargo conferidas (quantos votos, quantos eleitos, repetição permitida ou não).",
    "Identificação do eleitor: configuração conferida (se ativa, exigir documento para registrar comparecimento).",
    "Tema/cores/logotipo conferidos (se aplicável).",
    "Conexão com internet testada (se for necessário enviar dados, ou publicar link).",
    "Link público/QR Code conferidos (se habilitados), com teste de abertura em um celular.",
    "Equipe/mesários alinhados: quem identifica, quem orienta, quem opera a urna (se necessário).",
    "Lista de eleitores impressa (quando aplicável) e materiais de conferência organizados.",
    "Procedimento de acolhimento definido: documento, assinatura/registro, orientação e liberação.",
    "Procedimento para dúvidas e impugnações definido (quem decide e como registrar).",
    "Acesso físico ao computador controlado (somente equipe autorizada).",
    "Ambiente preparado para evitar interrupções e garantir sigilo do voto.",
    "Antes do início: emitir e arquivar a Zeréssima (quando aplicável).",
    "Após o término: encerrar a votação somente com autorização da organização.",
    "Após finalizar: emitir e arquivar a Ata de Finalização e demais relatórios necessários.",
    "Cópia de segurança/arquivamento: salvar e guardar os arquivos gerados (PDFs/relatórios) em local seguro.",
    "Registrar observações finais: ocorrências, horários, interrupções (se houver) e solução adotada.",
    "Guardar o material físico utilizado (listas, assinaturas e termos), conforme as regras da instituição.",
};

// Wraps the text at Arial 11 to the frame's text width and writes one line every 5.1 mm, then
// leaves espaco below. The whole block's height is passed to GarantirEspaco before anything is
// drawn: two lines with espaco 2.6 ask for 12.8 mm.
void AdicionarTextoChecklist(TPaginaMoldurada& m, const QString& texto, double espaco) {
  QStringList linhas = QuebrarTexto(QStringLiteral("Arial"), 11, NormalizarEspacos(texto), m.wTexto, 96);
  // Blank text still takes one line, so the spacing after it stays the same.
  if (linhas.isEmpty()) linhas << QString();
  GarantirEspaco(m, linhas.size() * 5.1 + espaco);
  for (const QString& l : linhas) {
    AdicionarTexto(m.Pagina, QStringLiteral("Arial"), m.xTexto, m.y, m.wTexto, l, 11, false, 0, m.CorDoTexto, false);
    m.y += 5.1;
  }
  m.y += espaco;
}

// Writes one task: a 5.4 mm box at the left margin and the text wrapped in a column 8.4 mm to its
// right and 8.4 mm narrower. The height asked for is at least 6 mm plus 2 mm of gap, so the box
// always fits: one line asks for 8 mm, three lines ask for 15.3 + 2 = 17.3 mm.
void AdicionarItemChecklist(TPaginaMoldurada& m, const QString& texto) {
  QStringList linhas = QuebrarTexto(QStringLiteral("Arial"), 11, NormalizarEspacos(texto), m.wTexto - 8.4, 96);
  if (linhas.isEmpty()) linhas << QString();
  GarantirEspaco(m, std::max(linhas.size() * 5.1, 6.0) + 2);
  // Draws the box only once, with a white fill and the frame's border colour, 0.2 mm below the top
  // of the first line.
  AdicionarRetangulo(m.Pagina, m.xTexto, m.y + 0.2, 5.4, 5.4, 0.35, m.CorDaBorda, 0xFFFFFF, 1);
  for (const QString& l : linhas) {
    AdicionarTexto(m.Pagina, QStringLiteral("Arial"), m.xTexto + 8.4, m.y, m.wTexto - 8.4, l, 11, false, 0,
                   m.CorDoTexto, false);
    m.y += 5.1;
  }
  m.y += 2;
}

}  // namespace

// Builds the list from the same kItens table that GerarChecklist prints, so the list and the
// printed boxes match entry for entry.
QStringList ItensDoChecklist() {
  QStringList r;
  for (const char* i : kItens) r << QString::fromUtf8(i);
  return r;
}

// Works on a copy of the options, so the caller's options keep their title while the page gets the
// normalised one ("Votação" when blank).
TDocumentoPtr GerarChecklist(qint64, TOpcoesImpressao& opcoes) {
  TOpcoesImpressao op = opcoes;
  op.TituloVotacao = NormalizarEspacos(TextoOuPadrao(opcoes.TituloVotacao, QStringLiteral("Votação")));
  auto doc = std::make_unique<TDocumentoRelatorio>();
  TDadosDocumento dados;
  dados.PadraoTitulo = QStringLiteral("Ciranduvel – Checklist – %s");
  dados.Assunto = QStringLiteral("DOC-02 — Checklist de Preparação");
  dados.PalavrasChave = QStringLiteral("Ciranduvel; Checklist; Preparação; Votação");
  dados.TituloCabecalho = QStringLiteral("Checklist");
  TPaginaMoldurada m = PrepararPaginaMoldurada(*doc, op, dados, opcoes.Orientacao);
  // The institution in the header is set after the framed page is prepared and before the first
  // page is opened.
  m.Cabecalho.Instituicao = NormalizarEspacos(InstituicaoAtual.trimmed());
  NovaPaginaMoldurada(m, false);
  AdicionarTextoChecklist(m,
                          QStringLiteral("Use este checklist para preparar a votação com antecedência. Marque cada item "
                                         "conforme for concluído."),
                          2.6);
  // One box per entry of kItens, in table order; adding an entry also adds one string to
  // ItensDoChecklist.
  for (const char* i : kItens) AdicionarItemChecklist(m, QString::fromUtf8(i));
  return doc;
}
