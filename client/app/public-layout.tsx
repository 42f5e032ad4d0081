import { Outlet } from 'react-router';

import { PublicFrame } from '@/foundation/frame/public-frame';

export default function PublicLayout() {
  return (
    <PublicFrame>
      <Outlet />
    </PublicFrame>
  );
}
