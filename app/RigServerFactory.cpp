#include "app/RigServerFactory.h"

#include "rigserver/window/RigServerDialog.h"

#include <QApplication>

std::unique_ptr<RigControlServer> createRigctldServer(RigctldServer::Options options,
                                                      std::function<QWidget*()> windowOwner)
{
    options.windowFactory = [windowOwner](RigServerSettings& server) -> std::unique_ptr<RigServerWindow> {
        auto window = std::make_unique<RigServerDialog>(server, windowOwner ? windowOwner() : nullptr);
        // Owned by the panel for its stacking only: it keeps the desktop's font, not the panel's.
        window->setFont(QApplication::font(window.get()));
        return window;
    };
    return std::make_unique<RigctldServer>(options);
}
