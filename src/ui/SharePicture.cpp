/*
 * Logs the click and starts the share with only a NodeRef to owner, so an answer after owner is
 * destroyed says nothing, as does a null owner.
 */
#include "ui/SharePicture.h"

#include "platform/Node.h"
#include "services/SdkManager.h"
#include "ui/TipsDialog.h"

namespace ink {

void ShareScreenPicture(Node* owner) {
    SdkManager::instance().LogEvent("settlement:click:share_picture");
    NodeRef self = owner ? owner->Ref() : NodeRef{};
    SdkManager::instance().FBShareScreenShot([self](int nResult) {
        if (self.Get()) TellShareOutcome(nResult);
    });
}

}  // namespace ink
