#pragma once

#include <memory>

#include <QFlags>
#include <QFrame>
#include <QPointer>
#include <QString>

class EntradaSuspensa;

class QLabel;
class QProgressBar;

/// The wait panel of a form while it runs something long (the NF-e program, a batch of
/// records): its text in white bold on teal, in a raised panel centred over the form and kept
/// in front of it, with a progress bar when asked for. Every change is painted at once, so the
/// text is seen before a blocking run starts. A blocking panel takes the input away from the
/// form and the window that holds it while shown, and gives back only what it took.
///
///     const auto aguarde = pnMensag->aguarde(QStringLiteral("Aguarde. Verificando status do serviço."));
///     ... pnMensag->mostra(QStringLiteral("Aguarde. Atualizando dados da NF.")); ...
///     // hidden (and the form given back) however the scope ends
class PainelAguarde : public QFrame
{
    Q_OBJECT
public:
    enum Opcao {
        Simples = 0x0,
        Bloqueia = 0x1,    ///< the form and its window take no input while shown
        ComProgresso = 0x2 ///< a progress bar under the text
    };
    Q_DECLARE_FLAGS(Opcoes, Opcao)

    /// A hidden panel over `formulario`, named `nome` (tests find it by that name).
    PainelAguarde(QWidget *formulario, const QString &nome, Opcoes opcoes = Simples);
    ~PainelAguarde() override;

    QString text() const;
    /// The progress bar (named after the panel with "pb" for "pn"); null without one.
    QProgressBar *barra() const { return m_barra; }

    /// Shows the panel with the text, or changes the text of the panel shown, painted at
    /// once. An empty text hides it.
    void mostra(const QString &texto);
    /// Hides the panel and gives the form back what it took.
    void esconde();
    /// The bar at `feitos` of `total`, painted at once.
    void progresso(int feitos, int total);

    /// Hides its panel when it goes out of scope, whatever ended the run.
    class Guarda
    {
    public:
        explicit Guarda(PainelAguarde *painel) : m_painel(painel) {}
        Guarda(Guarda &&outra) noexcept : m_painel(outra.m_painel) { outra.m_painel = nullptr; }
        Guarda(const Guarda &) = delete;
        Guarda &operator=(const Guarda &) = delete;
        Guarda &operator=(Guarda &&) = delete;
        ~Guarda()
        {
            if (m_painel)
                m_painel->esconde();
        }

    private:
        QPointer<PainelAguarde> m_painel;
    };
    /// Shows the text (see mostra) until the guard goes.
    [[nodiscard]] Guarda aguarde(const QString &texto);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void posiciona();
    void bloqueia(bool sim);
    void pinta();

    QPointer<QWidget> m_formulario;
    QLabel *m_texto = nullptr;
    QProgressBar *m_barra = nullptr;
    Opcoes m_opcoes;
    /// The form and its window without input while a blocking panel is shown.
    std::unique_ptr<EntradaSuspensa> m_suspensa;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PainelAguarde::Opcoes)
