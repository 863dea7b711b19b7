// The toolkit glue over Qt.
#pragma once
