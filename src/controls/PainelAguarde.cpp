#include "controls/PainelAguarde.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "platform/widgets/EntradaSuspensa.h"

namespace {

/// The panel's fixed height without a bar, and its widest.
constexpr int kAltura = 60;
constexpr int kLargura = 520;

} // namespace

PainelAguarde::PainelAguarde(QWidget *formulario, const QString &nome, Opcoes opcoes)
    : QFrame(formulario), m_formulario(formulario), m_opcoes(opcoes)
{
    setObjectName(nome);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    // The colours stay as they are on a disabled form (a blocking panel disables its own).
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("PainelAguarde { background-color: #008080; }"
                                 " QLabel { color: white; font-weight: bold; background: transparent; }"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(8, 4, 8, 4);
    m_texto = new QLabel(this);
    m_texto->setAlignment(Qt::AlignCenter);
    m_texto->setWordWrap(true);
    QFont f = m_texto->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    m_texto->setFont(f);
    l->addWidget(m_texto, 1);
    if (m_opcoes.testFlag(ComProgresso)) {
        m_barra = new QProgressBar(this);
        m_barra->setObjectName(nome.startsWith(QLatin1String("pn")) ? QStringLiteral("pb") + nome.mid(2)
                                                                     : nome + QStringLiteral("Barra"));
        m_barra->setRange(0, 1);
        m_barra->setValue(0);
        l->addWidget(m_barra);
    }
    hide();
    if (formulario)
        formulario->installEventFilter(this);
}

PainelAguarde::~PainelAguarde()
{
    // A form closed while it waited: the window that holds it takes input again (the form
    // itself is going, and may be half gone).
    if (m_suspensa && m_formulario)
        m_suspensa->larga(m_formulario);
}

QString PainelAguarde::text() const { return m_texto->text(); }

PainelAguarde::Guarda PainelAguarde::aguarde(const QString &texto)
{
    mostra(texto);
    return Guarda(this);
}

void PainelAguarde::mostra(const QString &texto)
{
    if (texto.isEmpty()) {
        esconde();
        return;
    }
    m_texto->setText(texto);
    posiciona();
    raise();
    show();
    bloqueia(m_opcoes.testFlag(Bloqueia));
    pinta();
}

void PainelAguarde::esconde()
{
    hide();
    bloqueia(false);
}

void PainelAguarde::progresso(int feitos, int total)
{
    if (!m_barra)
        return;
    m_barra->setMaximum(qMax(1, total));
    m_barra->setValue(qBound(0, feitos, m_barra->maximum()));
    pinta();
}

bool PainelAguarde::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_formulario && evento->type() == QEvent::Resize && isVisible())
        posiciona();
    return QFrame::eventFilter(objeto, evento);
}

void PainelAguarde::posiciona()
{
    if (!m_formulario)
        return;
    const int largura = qMax(0, qMin(m_formulario->width() - 20, kLargura));
    const int altura = m_barra ? qMax(kAltura, sizeHint().height()) : kAltura;
    setGeometry((m_formulario->width() - largura) / 2, (m_formulario->height() - altura) / 2, largura, altura);
}

void PainelAguarde::bloqueia(bool sim)
{
    if (!sim) {
        m_suspensa.reset();
        return;
    }
    if (m_suspensa || !m_formulario)
        return;
    // The window first: the form inside an MDI work area is disabled with it.
    m_suspensa = std::make_unique<EntradaSuspensa>(QList<QWidget *>{m_formulario->window(), m_formulario.data()},
                                                   m_formulario);
}

void PainelAguarde::pinta()
{
    // Painted before the caller blocks; the rest of the form (its disabled look) with it.
    if (isVisible())
        repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
